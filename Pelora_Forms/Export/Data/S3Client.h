#pragma once

#include "AWSCredentials.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

// Puts one local file into an S3 bucket under a key, signed with the
// credentials. The file is hashed in pieces for the signature, then streamed.
class S3Client {
public:
    S3Client() = delete;

    using Progress = std::function<void(qint64 sent, qint64 total)>;
    // None when stored; otherwise why not.
    using Completion = std::function<void(const std::optional<QString> &error)>;

    // Where the object of key lives: the bucket's own host at Amazon
    // (https://<bucket>.s3.<region>.amazonaws.com/<key>), by path for a
    // bucket with dots and at an endpoint of the installation
    // (<endpoint>/<bucket>/<key>). The key is URI-encoded, "/" kept.
    static QUrl objectURL(const std::optional<QUrl> &endpoint, const QString &bucket, const QString &region,
                          const QString &key);

    static void putObject(QNetworkAccessManager *manager, const QUrl &objectURL, const QString &region,
                          const QString &filePath, const AWSCredentials &credentials, double idleSeconds,
                          Progress progress, Completion completion);

    // The hex SHA-256 of a file read in pieces; none, with the reason, when
    // it can't be read.
    static std::optional<QByteArray> fileHash(const QString &filePath, QString *error);
    // The reason in an S3 error answer ("SignatureDoesNotMatch: The request
    // signature we calculated does not match…").
    static QString errorMessage(int httpStatus, const QByteArray &body);
};
