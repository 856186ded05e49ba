/*
 * Encodes a file as Base64 text, piece by piece. RegularFileReader opens it under the size limit.
 * Each read is then appended to the leftover bytes, the longest run that is a multiple of three is
 * encoded, and the rest waits for the next round. The size is checked again as bytes arrive, and
 * an empty file is refused as Unreadable.
 */
#include "VideoFileEncoder.h"

#include "RegularFileReader.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <memory>

VideoFileEncoder::Result VideoFileEncoder::encode(const QString &path, qint64 limitBytes)
{
    Result result;
    // Only a regular file, never waited on (a pipe named like a movie).
    RegularFileReader::Failure failure{};
    const std::unique_ptr<QFile> file = RegularFileReader::open(path, limitBytes, &failure);
    if (!file) {
        if (failure.problem == RegularFileReader::Problem::tooLarge) {
            result.outcome = Outcome::TooLarge;
            // TooLarge reports the file's size on disk and no error text.
            result.fileSize = QFileInfo(path).size();
            return result;
        }
        result.error = failure.missing ? QStringLiteral("There is no file at %1.").arg(path)
                                       : QStringLiteral("\"%1\" could not be read: %2.")
                                             .arg(QFileInfo(path).fileName(), RegularFileReader::reason(failure, limitBytes));
        return result;
    }
    result.fileSize = file->size();
    // Only whole groups of three bytes are encoded before the end, so the
    // pieces join up without padding in between.
    constexpr qint64 piece = 3 * 256 * 1024;
    QString text;
    // Base64 makes four characters of every three bytes, rounded up: a 10-byte file reserves (12 /
    // 3) * 4 = 16.
    text.reserve(static_cast<qsizetype>((result.fileSize + 2) / 3 * 4));
    QByteArray pending;
    qint64 total = 0;
    for (;;) {
        const QByteArray bytes = file->read(piece);
        if (bytes.isEmpty()) {
            if (file->error() != QFileDevice::NoError) {
                result.error = file->errorString();
                return result;
            }
            break;
        }
        total += bytes.size();
        // total counts the bytes actually read, so a file that grew after opening is caught here;
        // fileSize then holds the count so far, not the final size.
        if (total > limitBytes) {
            result.outcome = Outcome::TooLarge;
            result.fileSize = total;
            return result;
        }
        pending.append(bytes);
        // For example, with 7 pending bytes, 6 are encoded and 1 waits for the next piece.
        const qsizetype whole = pending.size() - pending.size() % 3;
        text.append(QLatin1String(pending.left(whole).toBase64()));
        pending.remove(0, whole);
    }
    // Only these last 0 to 2 bytes can receive padding.
    text.append(QLatin1String(pending.toBase64()));
    // An empty file reads as an empty first piece, so it is only recognised after the loop.
    if (total == 0) {
        result.error = QStringLiteral("The file is empty.");
        return result;
    }
    result.fileSize = total;
    result.outcome = Outcome::Encoded;
    result.base64 = std::move(text);
    return result;
}
