#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads a whole file picked or found by name, at most `limit` bytes of it.
// Only a regular file is read: a pipe or a device picked by mistake is never
// waited on (it is opened without blocking and refused), nor read forever.
class RegularFileReader {
public:
    RegularFileReader() = delete;

    enum class Problem { cannotOpen, notRegularFile, tooLarge, cannotRead };

    struct Failure {
        Problem problem;
        // The system's words for cannotOpen and cannotRead; empty otherwise.
        QString detail;
    };

    // The bytes, or none with the failure in *failure.
    static std::optional<QByteArray> read(const QString &path, qint64 limit, Failure *failure);
};
