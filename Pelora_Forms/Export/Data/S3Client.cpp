#include "S3Client.h"

#include "AWSServiceRequest.h"
#include "AWSSigner.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QXmlStreamReader>

QUrl S3Client::objectURL(const std::optional<QUrl> &endpoint, const QString &bucket, const QString &region,
                         const QString &key)
{
    const QByteArray encodedKey = AWSSigner::uriEncode(key, true);
    QByteArray base;
    if (endpoint) {
        QByteArray path = endpoint->path(QUrl::FullyEncoded).toLatin1();
        while (path.endsWith('/'))
            path.chop(1);
        base = endpoint->adjusted(QUrl::RemovePath).toEncoded() + path + '/' + AWSSigner::uriEncode(bucket, false);
    } else if (bucket.contains(QLatin1Char('.'))) {
        // A dotted bucket would not match the certificate of its own host.
        base = "https://s3." + region.toLatin1() + ".amazonaws.com/" + AWSSigner::uriEncode(bucket, false);
    } else {
        base = "https://" + bucket.toLatin1() + ".s3." + region.toLatin1() + ".amazonaws.com";
    }
    return QUrl::fromEncoded(base + '/' + encodedKey, QUrl::StrictMode);
}

std::optional<QByteArray> S3Client::fileHash(const QString &filePath, QString *error)
{
    QFile file(filePath);
    if (!QFileInfo(filePath).isFile() || !file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("“%1” could not be read: %2")
                     .arg(QFileInfo(filePath).fileName(),
                          QFileInfo::exists(filePath) ? file.errorString() : QStringLiteral("it is not there"));
        return std::nullopt;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) {
        *error = QStringLiteral("“%1” could not be read: %2").arg(QFileInfo(filePath).fileName(), file.errorString());
        return std::nullopt;
    }
    return hash.result().toHex();
}

namespace {

// The Code and Message of an S3 error answer, never its echo of the request
// (StringToSign, CanonicalRequest, the access key).
struct S3Error {
    QString code;
    QString message;
    QString requestTime;
    QString serverTime;
};

S3Error parseError(const QByteArray &body)
{
    S3Error error;
    QXmlStreamReader xml(body);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto take = [&xml](QString &into) {
            if (into.isEmpty())
                into = xml.readElementText();
        };
        if (xml.name() == QLatin1String("Code"))
            take(error.code);
        else if (xml.name() == QLatin1String("Message"))
            take(error.message);
        else if (xml.name() == QLatin1String("RequestTime"))
            take(error.requestTime);
        else if (xml.name() == QLatin1String("ServerTime"))
            take(error.serverTime);
    }
    return error;
}

// "2024-05-02T10:20:30Z", "20240502T102030Z" or an HTTP date
// ("Thu, 02 May 2024 10:20:30 GMT"); invalid otherwise.
QDateTime parseTime(QString text)
{
    text = text.trimmed();
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QLocale::c().toDateTime(text, QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    if (!time.isValid())
        time = QLocale::c().toDateTime(text, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!time.isValid())
        return {};
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeSpec(Qt::UTC);
    return time.toUTC();
}

} // namespace

QString S3Client::errorCode(const QByteArray &body)
{
    return parseError(body).code;
}

bool S3Client::rejectsCredentials(const QString &code)
{
    static const QStringList codes{QStringLiteral("ExpiredToken"), QStringLiteral("InvalidAccessKeyId"),
                                   QStringLiteral("SignatureDoesNotMatch"), QStringLiteral("RequestTimeTooSkewed")};
    return codes.contains(code);
}

std::optional<qint64> S3Client::clockOffsetSeconds(const QByteArray &body, const QByteArray &date,
                                                   const QDateTime &received)
{
    const S3Error error = parseError(body);
    const QDateTime requestTime = parseTime(error.requestTime);
    const QDateTime serverTime = parseTime(error.serverTime);
    if (requestTime.isValid() && serverTime.isValid())
        return requestTime.secsTo(serverTime);
    const QDateTime sent = parseTime(QString::fromLatin1(date));
    if (sent.isValid() && received.isValid())
        return received.toUTC().secsTo(sent);
    return std::nullopt;
}

QString S3Client::errorMessage(int httpStatus, const QByteArray &body, const QString &failure)
{
    const S3Error error = parseError(body);
    const QString &code = error.code;
    const QString &message = error.message;
    QString said = code.isEmpty() ? message : message.isEmpty() ? code : code + QStringLiteral(": ") + message;
    if (said.isEmpty())
        said = failure.isEmpty() ? QStringLiteral("no reason given") : failure;
    // A reason, not a document: a message of megabytes would fill the screen.
    if (said.size() > 500)
        said = said.left(500) + QStringLiteral("…");
    return QStringLiteral("S3 refused the file (HTTP %1): %2").arg(httpStatus).arg(said);
}

AWSServiceRequest::Abort S3Client::putObject(const QUrl &objectURL, const QString &region, const QString &filePath,
                                             const AWSCredentials &credentials, double idleSeconds, Progress progress,
                                             Completion completion)
{
    QString error;
    const std::optional<QByteArray> payloadHash = fileHash(filePath, &error);
    auto file = std::make_unique<QFile>(filePath);
    if (!payloadHash || !file->open(QIODevice::ReadOnly)) {
        PutResult unread;
        unread.error =
            error.isEmpty() ? QStringLiteral("“%1” could not be read").arg(QFileInfo(filePath).fileName()) : error;
        completion(unread);
        return [] {};
    }
    const qint64 size = file->size();
    const QList<AWSSigner::Header> signedHeaders{{"content-type", "application/pdf"}};
    QList<AWSServiceRequest::Header> headers{{"Content-Type", "application/pdf"}};
    headers += AWSSigner::sign("PUT", objectURL, signedHeaders, *payloadHash, credentials, region, QStringLiteral("s3"),
                               QDateTime::currentDateTimeUtc());
    return AWSServiceRequest::send(
        "PUT", objectURL, headers, std::move(file), size, idleSeconds, std::move(progress),
        [completion](const AWSServiceReply &reply) {
            PutResult result;
            if (reply.succeeded()) {
                completion(result);
                return;
            }
            if (reply.httpStatus == 0) {
                result.error = QStringLiteral("S3 could not be reached: %1").arg(reply.failure);
            } else if (reply.httpStatus >= 200 && reply.httpStatus < 300) {
                result.error = QStringLiteral("S3's answer could not be read (%1); the file may have been stored")
                                   .arg(reply.failure);
            } else {
                result.error = errorMessage(reply.httpStatus, reply.body, reply.failure);
                result.credentialsRejected = rejectsCredentials(errorCode(reply.body));
                result.clockOffsetSeconds = clockOffsetSeconds(reply.body, reply.date, QDateTime::currentDateTimeUtc());
            }
            completion(result);
        });
}
