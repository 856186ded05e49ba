#pragma once

// What the scanner shows for frames offered to it in turn, as the camera
// hands them over: the first code it tells, none when it tells none.
#include "BarcodeFrameReader.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QVideoFrame>

#include <optional>
#include <span>

inline std::optional<QString> scannerReading(std::span<const QVideoFrame> frames)
{
    std::optional<QString> told;
    BarcodeFrameReader reader;
    QObject::connect(&reader, &BarcodeFrameReader::codeRead, [&told](const QString &code) {
        if (!told)
            told = code;
    });
    for (const QVideoFrame &f : frames) {
        reader.offer(f);
        while (reader.isBusy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::processEvents();
        if (told)
            break;
    }
    return told;
}
