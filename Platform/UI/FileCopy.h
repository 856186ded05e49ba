#pragma once

#include <QString>

#include <optional>

// Copies a file whole or not at all: the copy is written beside the target
// under a temporary name and takes the target's name only once complete, so
// an existing target is either replaced entirely or left as it was. The
// source is read as every file from outside is (RegularFileReader): only a
// regular file of at most `limit` bytes, a pipe refused before anything
// waits on it.
class FileCopy {
public:
    FileCopy() = delete;

    // None when copied; otherwise the reason, in words a screen can show.
    static std::optional<QString> copy(const QString &source, const QString &target, qint64 limit);
};
