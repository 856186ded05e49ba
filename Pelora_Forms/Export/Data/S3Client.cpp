#include "S3Client.h"

#include "AWSServiceRequest.h"
#include "AWSSigner.h"
#include "RegularFileReader.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QThread>
#include <QThreadPool>
#include <QXmlStreamReader>

#include <atomic>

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

// One upload's file: opened and hashed away from the main thread.
struct PutState {
    std::atomic<bool> cancelled{false};
    // Set by the hashing thread before it hands over to the main thread.
    std::unique_ptr<QFile> file;
    AWSServiceRequest::Abort abort;
};

struct HashedFile {
    bool ready = false;
    QByteArray hash;
    qint64 size = 0;
    QString error;
};

// The file's hex SHA-256, read in pieces from the file it then stays open
// on, so that what is sent is what was hashed; stops when cancelled.
HashedFile hashFile(const QString &path, PutState &state)
{
    const std::atomic<bool> &cancelled = state.cancelled;
    HashedFile hashed;
    const QString name = QFileInfo(path).fileName();
    RegularFileReader::Failure failure{};
    std::unique_ptr<QFile> file = RegularFileReader::open(path, RegularFileReader::documentLimit, &failure);
    if (!file) {
        hashed.error = QStringLiteral("“%1” could not be read: %2")
                           .arg(name, RegularFileReader::reason(failure, RegularFileReader::documentLimit));
        return hashed;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray piece(1024 * 1024, Qt::Uninitialized);
    for (;;) {
        if (cancelled)
            return hashed;
        const qint64 got = file->read(piece.data(), piece.size());
        if (got < 0) {
            hashed.error = QStringLiteral("“%1” could not be read: %2").arg(name, file->errorString());
            return hashed;
        }
        if (got == 0)
            break;
        hashed.size += got;
        if (hashed.size > RegularFileReader::documentLimit) {
            // It grew while it was read.
            hashed.error = QStringLiteral("“%1” could not be read: %2")
                               .arg(name, RegularFileReader::reason({RegularFileReader::Problem::tooLarge, {}},
                                                                    RegularFileReader::documentLimit));
            return hashed;
        }
        hash.addData(QByteArrayView(piece.constData(), got));
    }
    if (!file->seek(0)) {
        hashed.error = QStringLiteral("“%1” could not be read: %2").arg(name, file->errorString());
        return hashed;
    }
    hashed.hash = hash.result().toHex();
    // Read from the main thread from now on, as it is sent.
    file->moveToThread(QCoreApplication::instance()->thread());
    state.file = std::move(file);
    hashed.ready = true;
    return hashed;
}

// Whether tag is an entity tag as S3 gives one: strong, quoted, not empty.
bool isStrongETag(const QByteArray &tag)
{
    if (tag.size() < 3 || !tag.startsWith('"') || !tag.endsWith('"'))
        return false;
    for (qsizetype i = 1; i + 1 < tag.size(); ++i) {
        const auto c = static_cast<unsigned char>(tag[i]);
        if (c == '"' || c < 0x21 || c == 0x7f)
            return false;
    }
    return true;
}

// Whether body is an S3 error document (S3 may send one with a 200).
bool isErrorDocument(const QByteArray &body)
{
    QXmlStreamReader xml(body);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.name() == QLatin1String("Error");
    return false;
}

bool isWebPage(const QByteArray &contentType, const QByteArray &body)
{
    if (contentType.toLower().contains("html"))
        return true;
    const QByteArray start = body.left(1024).trimmed().toLower();
    return start.startsWith("<!doctype html") || start.contains("<html");
}

// What a 2xx answer, read whole, lacks to be S3's answer to a stored file:
// HTTP 200 with the file's ETag and nothing in its body. None when it is
// that answer. A proxy, a captive portal or another server at the endpoint
// answers otherwise, and then nothing says the file is in the bucket.
std::optional<QString> whatTheAnswerLacks(const AWSServiceReply &reply)
{
    const QByteArray body = reply.body.trimmed();
    const bool tagged = isStrongETag(reply.etag);
    if (reply.httpStatus == 200 && tagged && body.isEmpty())
        return std::nullopt;
    QString status = reply.httpStatus == 200 ? QStringLiteral("HTTP 200")
                                             : QStringLiteral("HTTP %1 instead of 200").arg(reply.httpStatus);
    if (!body.isEmpty())
        status += isWebPage(reply.contentType, body)
                      ? QStringLiteral(" with a web page")
                      : QStringLiteral(" with %1 of content S3 does not send")
                            .arg(QLocale::c().formattedDataSize(body.size(), 0, QLocale::DataSizeIecFormat));
    QStringList found{status};
    if (reply.etag.isEmpty())
        found << QStringLiteral("no ETag");
    else if (reply.etag == "\"\"")
        found << QStringLiteral("an empty ETag");
    else if (reply.etag.startsWith("W/"))
        found << QStringLiteral("a weak ETag");
    else if (!tagged)
        found << QStringLiteral("an ETag that is not a quoted tag");
    return QStringLiteral("S3's answer does not show that the file was stored (%1). S3 answers a stored file with "
                          "HTTP 200 and the file's ETag; another server may have answered in its place.")
        .arg(found.join(QStringLiteral("; ")));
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
    auto state = std::make_shared<PutState>();
    QCoreApplication *app = QCoreApplication::instance();
    const auto send = [state, objectURL, region, credentials, idleSeconds, progress,
                       completion](const HashedFile &hashed) {
        if (state->cancelled)
            return;
        if (!hashed.ready || !state->file) {
            PutResult unread;
            unread.error = hashed.error;
            completion(unread);
            return;
        }
        const QList<AWSSigner::Header> signedHeaders{{"content-type", "application/pdf"}};
        QList<AWSServiceRequest::Header> headers{{"Content-Type", "application/pdf"}};
        headers += AWSSigner::sign("PUT", objectURL, signedHeaders, hashed.hash, credentials, region,
                                   QStringLiteral("s3"), QDateTime::currentDateTimeUtc());
        state->abort = AWSServiceRequest::send(
            "PUT", objectURL, headers, std::move(state->file), hashed.size,
            idleSeconds, progress, [completion](const AWSServiceReply &reply) {
                PutResult result;
                const bool read = reply.failure.isEmpty();
                const bool twoHundreds = reply.httpStatus >= 200 && reply.httpStatus < 300;
                if (reply.answeredBeforeTheBody) {
                    result.error = QStringLiteral("S3 answered before the whole file was sent, so it was not "
                                                  "stored: %1")
                                       .arg(reply.failure);
                } else if (reply.brokeBeforeTheAnswer) {
                    result.error = QStringLiteral("S3 was reached, but %1").arg(reply.failure);
                } else if (reply.httpStatus == 0) {
                    result.error = QStringLiteral("S3 could not be reached: %1").arg(reply.failure);
                } else if (reply.httpStatus < 200) {
                    // Another protocol: whatever came next is not S3's answer.
                    result.error = QStringLiteral("S3's answer could not be read: %1").arg(reply.failure);
                } else if (twoHundreds && !read) {
                    result.error = QStringLiteral("S3's answer could not be read (%1); the file may have been stored")
                                       .arg(reply.failure);
                } else if (twoHundreds && !isErrorDocument(reply.body)) {
                    // Only S3's own answer to a stored file says it is stored.
                    result.error = whatTheAnswerLacks(reply);
                } else {
                    result.error = errorMessage(reply.httpStatus, reply.body, reply.failure);
                    result.credentialsRejected = rejectsCredentials(errorCode(reply.body));
                    result.clockOffsetSeconds =
                        clockOffsetSeconds(reply.body, reply.date, QDateTime::currentDateTimeUtc());
                }
                completion(result);
            });
    };
    // Hashing a large file takes seconds: the window keeps answering, and
    // Cancel with it.
    QThreadPool::globalInstance()->start([state, filePath, app, send] {
        const HashedFile hashed = hashFile(filePath, *state);
        if (state->cancelled || !app)
            return;
        QMetaObject::invokeMethod(app, [send, hashed] { send(hashed); }, Qt::QueuedConnection);
    });
    return [state] {
        state->cancelled = true;
        if (const AWSServiceRequest::Abort abort = std::exchange(state->abort, nullptr))
            abort();
    };
}
