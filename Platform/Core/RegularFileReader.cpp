#include "RegularFileReader.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QByteArray> RegularFileReader::read(const QString &path, qint64 limit, Failure *failure)
{
    const auto fail = [failure](Problem problem, const QString &detail = {}) -> std::optional<QByteArray> {
        if (failure)
            *failure = Failure{problem, detail};
        return std::nullopt;
    };
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(Problem::cannotOpen, QString::fromLocal8Bit(std::strerror(errno)));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(Problem::cannotOpen, file.errorString());
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return fail(Problem::notRegularFile);
    if (info.st_size > limit)
        return fail(Problem::tooLarge);
    // One byte more than allowed tells a file that grew since from one that fits.
    const QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(Problem::cannotRead, file.errorString());
    if (bytes.size() > limit)
        return fail(Problem::tooLarge);
    return bytes;
}
