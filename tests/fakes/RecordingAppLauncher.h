#pragma once

#include "DefaultAppLauncher.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

// "Open with…" that starts nothing: it keeps each path and what the file
// held at that moment, and answers `result`.
class RecordingAppLauncher : public DefaultAppLauncher {
public:
    bool openFile(const QString &path) override
    {
        opened.append(path);
        QFile file(path);
        contents.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        return result;
    }

    QStringList opened;
    QList<QByteArray> contents;
    bool result = true;
};
