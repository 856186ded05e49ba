#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

// The one way the app reads a file from outside: one picked or found by name
// (a settings file, a template, a PDF to show, change, copy or import).
// Only a regular file is read: a pipe or a device picked by mistake is never
// waited on (it is opened without blocking and refused), nor read forever;
// the size limit holds while reading, also for a file that grows meanwhile.
class RegularFileReader {
public:
    RegularFileReader() = delete;

    // The most a document (a PDF, a workbook) may have: each is read whole
    // into memory somewhere on its way.
    static constexpr qint64 documentLimit = qint64(512) * 1024 * 1024;

    enum class Problem { cannotOpen, notRegularFile, tooLarge, cannotRead };

    // Whether a symbolic link at the path itself is read through (to a
    // regular file) or refused as notRegularFile.
    enum class Links { follow, refuse };

    struct Failure {
        Problem problem;
        // The system's words for cannotOpen and cannotRead; what the item is
        // instead ("a named pipe", "a device", ...) for notRegularFile.
        QString detail;
        // cannotOpen because nothing is there.
        bool missing = false;
        // notRegularFile because it is a link that was not to be followed.
        bool link = false;
    };

    // The bytes, or none with the failure in *failure.
    static std::optional<QByteArray> read(const QString &path, qint64 limit, Failure *failure,
                                          Links links = Links::follow);

    // The file open for reading from its start, for a reader that goes
    // through it piece by piece and stops past `limit` itself; none with the
    // failure in *failure. Refused already when it holds more than `limit`.
    static std::unique_ptr<QFile> open(const QString &path, qint64 limit, Failure *failure,
                                       Links links = Links::follow);

    // The failure in words, for a message that names the file before it:
    // "it is a named pipe, not a regular file", "it is larger than 64 KiB".
    static QString reason(const Failure &failure, qint64 limit);
};
