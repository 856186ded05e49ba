#pragma once

#include "ShareSheet.h"
#include "ViewController.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPointer>

// A share sheet that shows nothing: it keeps each request (with what the
// file held then) until the test finishes it as the person would.
class RecordingShareSheet : public ShareSheet {
public:
    struct Request {
        QPointer<ViewController> presenter;
        QString filePath;
        QByteArray contents;
        Completion completion;
    };

    void share(ViewController *presenter, const QString &filePath, Completion completion) override
    {
        QFile file(filePath);
        requests.append({presenter, filePath, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(),
                         std::move(completion)});
    }

    // Finishes the last request (once).
    void finish(Outcome outcome, const QString &savedPath = QString(), const QString &error = QString())
    {
        if (requests.isEmpty() || !requests.last().completion)
            return;
        const Completion completion = std::move(requests.last().completion);
        requests.last().completion = nullptr;
        completion(Result{outcome, savedPath, error});
    }

    QList<Request> requests;
};
