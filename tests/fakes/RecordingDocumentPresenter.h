#pragma once

#include "DocumentPresenter.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStringList>

// A document preview that shows nothing: it reads each file at once, as the
// real one does (the caller may delete it afterwards), and keeps the path,
// the bytes and the closing callback for the test to run.
class RecordingDocumentPresenter : public DocumentPresenter {
public:
    bool presentDocument(ViewController *, const QString &filePath, std::function<void()> dismissed) override
    {
        QFile file(filePath);
        if (refuse || !file.open(QIODevice::ReadOnly))
            return false;
        paths.append(filePath);
        contents.append(file.readAll());
        closers.append(std::move(dismissed));
        return true;
    }
    // Closes the last preview, as "Done" would.
    void closeLast()
    {
        if (closers.isEmpty() || !closers.last())
            return;
        const std::function<void()> close = std::move(closers.last());
        closers.last() = nullptr;
        close();
    }

    // As a desktop without an application for the file's type.
    bool refuse = false;
    QStringList paths;
    QList<QByteArray> contents;
    QList<std::function<void()>> closers;
};
