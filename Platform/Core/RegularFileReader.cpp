/*
 * Opens or reads a path only when it is a regular file within a byte limit. open() takes a
 * non-blocking descriptor, checks its type and size with fstat and hands it to a QFile; read()
 * builds on open() and reads in 64 KiB pieces, keeping the limit as it goes. Failures go to an
 * optional Failure, which reason() puts into words given the same limit.
 */
#include "RegularFileReader.h"

#include "SystemErrorText.h"

#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An empty result (a regular file, or a zero mode after a failed fstat) makes reason() say only
// that it is not a regular file.
QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QString();
}

} // namespace

std::unique_ptr<QFile> RegularFileReader::open(const QString &path, qint64 limit, Failure *failure, Links links)
{
    const auto fail = [failure](Problem problem, const QString &detail = {}, bool missing = false,
                                bool link = false) -> std::unique_ptr<QFile> {
        if (failure)
            *failure = Failure{problem, detail, missing, link};
        return nullptr;
    };
    // Without O_NONBLOCK, opening a pipe waits for a writer, and a serial
    // device for its line: the type can only be checked once it is open.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    // O_NOFOLLOW refuses only a link at the last path element; the system reports it as ELOOP,
    // turned below into notRegularFile with link set.
    if (links == Links::refuse)
        flags |= O_NOFOLLOW;
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        const int cause = errno;
        if (cause == ELOOP && links == Links::refuse)
            return fail(Problem::notRegularFile, QStringLiteral("a symbolic link"), false, true);
        // ENOENT and ENOTDIR both mean nothing is at the path, so missing is set.
        return fail(Problem::cannotOpen, SystemErrorText::of(cause), cause == ENOENT || cause == ENOTDIR);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(Problem::notRegularFile, kindOf(info.st_mode));
    }
    // Checked on the opened descriptor, so it is the size of what was actually opened; growth
    // after this point is caught by read().
    if (info.st_size > limit) {
        ::close(fd);
        return fail(Problem::tooLarge);
    }
    auto file = std::make_unique<QFile>();
    // With AutoCloseHandle the QFile owns fd once this open succeeds.
    if (!file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(Problem::cannotOpen, file->errorString());
    }
    return file;
}

std::optional<QByteArray> RegularFileReader::read(const QString &path, qint64 limit, Failure *failure, Links links)
{
    const auto fail = [failure](Problem problem, const QString &detail = {}) -> std::optional<QByteArray> {
        if (failure)
            *failure = Failure{problem, detail};
        return std::nullopt;
    };
    const std::unique_ptr<QFile> file = open(path, limit, failure, links);
    if (!file)
        return std::nullopt;
    // Room for what the file holds now; a file that grows meanwhile is read
    // on in pieces, never more than one byte past the limit (which tells a
    // file that grew too large from one that fits).
    const qint64 expected = std::min(file->size(), limit);
    QByteArray bytes;
    bytes.reserve(qsizetype(expected) + 1);
    constexpr qint64 piece = 64 * 1024;
    // Example with limit 100: a 50-byte file wants 101, gets 50, then gets 0 and returns 50 bytes;
    // if it has grown to 150, the first piece fills all 101, the loop ends and the one extra byte
    // gives tooLarge.
    while (qint64(bytes.size()) <= limit) {
        const qint64 wanted = std::min(piece, limit + 1 - qint64(bytes.size()));
        const qsizetype before = bytes.size();
        bytes.resize(before + qsizetype(wanted));
        const qint64 got = file->read(bytes.data() + before, wanted);
        if (got < 0)
            return fail(Problem::cannotRead, file->errorString());
        // Shrinks to what was actually read, so a short read leaves no unfilled tail.
        bytes.resize(before + qsizetype(got));
        if (got == 0)
            break;
    }
    if (qint64(bytes.size()) > limit)
        return fail(Problem::tooLarge);
    return bytes;
}

QString RegularFileReader::reason(const Failure &failure, qint64 limit)
{
    switch (failure.problem) {
    case Problem::cannotOpen:
        return failure.missing ? QStringLiteral("it is not there")
                               : QStringLiteral("it can't be opened (%1)").arg(failure.detail);
    case Problem::notRegularFile:
        return failure.detail.isEmpty() ? QStringLiteral("it is not a regular file")
                                        : QStringLiteral("it is %1, not a regular file").arg(failure.detail);
    case Problem::tooLarge:
        // The limit is shown in base 1024 with one decimal; it must be the limit that produced the
        // failure, since Failure does not keep it.
        return QStringLiteral("it is larger than the %1 it may have")
            .arg(QLocale::c().formattedDataSize(limit, 1, QLocale::DataSizeTraditionalFormat));
    case Problem::cannotRead:
        return QStringLiteral("it can't be read (%1)").arg(failure.detail);
    }
    return QString();
}
