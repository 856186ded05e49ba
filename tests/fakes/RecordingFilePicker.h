#pragma once

#include "FilePicker.h"

#include <QList>

// A file picker that shows nothing: it keeps each request until the test
// picks a path or cancels, as the person would.
class RecordingFilePicker : public FilePicker {
public:
    void pickFile(ViewController *, Kind kind, Completion completion) override
    {
        kinds.append(kind);
        pending = std::move(completion);
    }
    void pick(const QString &path) { finish(path); }
    void cancel() { finish(std::nullopt); }

    QList<Kind> kinds;
    Completion pending;

private:
    void finish(const std::optional<QString> &path)
    {
        if (!pending)
            return;
        const Completion completion = std::move(pending);
        pending = nullptr;
        completion(path);
    }
};
