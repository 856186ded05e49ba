/*
 * Copies through RegularFileReader into a QSaveFile in reads of 1 MiB, turning each failure into a
 * sentence that names the file.
 */
#include "FileCopy.h"

#include "RegularFileReader.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

std::optional<QString> FileCopy::copy(const QString &source, const QString &target, qint64 limit)
{
    const QString sourceName = QFileInfo(source).fileName();
    RegularFileReader::Failure failure{};
    const std::unique_ptr<QFile> in = RegularFileReader::open(source, limit, &failure);
    const auto unreadable = [&] {
        return QStringLiteral("“%1” could not be read: %2.").arg(sourceName, RegularFileReader::reason(failure, limit));
    };
    if (!in)
        return unreadable();
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("“%1” could not be written: %2").arg(QFileInfo(target).fileName(), out.errorString());
    qint64 total = 0;
    for (;;) {
        // An empty read means either the end or an error, and only the device's error state tells
        // them apart.
        const QByteArray chunk = in->read(1 << 20);
        if (chunk.isEmpty()) {
            if (in->error() != QFileDevice::NoError) {
                failure = {RegularFileReader::Problem::cannotRead, in->errorString()};
                return unreadable();
            }
            break;
        }
        // A file that grows while it is copied stops at the limit.
        total += chunk.size();
        // With a limit of 3 MiB, a source that grew to 3.5 MiB fails on its fourth read, and
        // nothing is committed.
        if (total > limit) {
            failure = {RegularFileReader::Problem::tooLarge, QString()};
            return unreadable();
        }
        if (out.write(chunk) != chunk.size())
            return QStringLiteral("“%1” could not be written: %2").arg(QFileInfo(target).fileName(), out.errorString());
    }
    // Every earlier return leaves the QSaveFile uncommitted, so the target stays as it was; only
    // here does the copy take the target's name.
    if (!out.commit())
        return QStringLiteral("“%1” could not be written: %2").arg(QFileInfo(target).fileName(), out.errorString());
    return std::nullopt;
}
