#include "S3Client.h"

#include "AWSServiceRequest.h"
#include "AWSSigner.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>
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

QString S3Client::errorMessage(int httpStatus, const QByteArray &body)
{
    QString code;
    QString message;
    QXmlStreamReader xml(body);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The error's own Code and Message, never its echo of the request
        // (StringToSign, CanonicalRequest, the access key).
        if (xml.name() == QLatin1String("Code") && code.isEmpty())
            code = xml.readElementText();
        else if (xml.name() == QLatin1String("Message") && message.isEmpty())
            message = xml.readElementText();
    }
    QString said = code.isEmpty() ? message : message.isEmpty() ? code : code + QStringLiteral(": ") + message;
    if (said.isEmpty())
        said = QStringLiteral("no reason given");
    return QStringLiteral("S3 refused the file (HTTP %1): %2").arg(httpStatus).arg(said);
}

void S3Client::putObject(QNetworkAccessManager *manager, const QUrl &objectURL, const QString &region,
                         const QString &filePath, const AWSCredentials &credentials, double idleSeconds,
                         Progress progress, Completion completion)
{
    QString error;
    const std::optional<QByteArray> payloadHash = fileHash(filePath, &error);
    auto *file = new QFile(filePath);
    if (!payloadHash || !file->open(QIODevice::ReadOnly)) {
        delete file;
        completion(error.isEmpty() ? QStringLiteral("“%1” could not be read").arg(QFileInfo(filePath).fileName())
                                   : error);
        return;
    }
    QNetworkRequest request(objectURL);
    const QList<AWSSigner::Header> signedHeaders{{"content-type", "application/pdf"}};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/pdf"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
    for (const auto &[name, value] : AWSSigner::sign("PUT", objectURL, signedHeaders, *payloadHash, credentials, region,
                                                     QStringLiteral("s3"), QDateTime::currentDateTimeUtc()))
        request.setRawHeader(name, value);
    AWSServiceRequest::send(manager, request, "PUT", file, idleSeconds, std::move(progress),
                            [completion](const AWSServiceReply &reply) {
                                if (reply.succeeded())
                                    completion(std::nullopt);
                                else if (reply.httpStatus == 0)
                                    completion(QStringLiteral("S3 could not be reached: %1").arg(reply.failure));
                                else
                                    completion(errorMessage(reply.httpStatus, reply.body));
                            });
}
