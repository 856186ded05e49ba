#pragma once

#include "AWSCredentials.h"
#include "AWSServiceRequest.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Puts one local file into an S3 bucket under a key, signed with the
// credentials. The file is hashed in pieces for the signature away from the
// main thread, then the same open file is streamed.
class S3Client {
public:
    S3Client() = delete;

    using Progress = std::function<void(qint64 sent, qint64 total)>;
    struct PutResult {
        // None when stored, which only S3's own answer to a stored file
        // says: HTTP 200 with the file's ETag and no body. Otherwise why not.
        std::optional<QString> error;
        // S3 did not take the credentials (they expired, are unknown, or the
        // signature or its time did not match): new ones may do.
        bool credentialsRejected = false;
        // S3's clock less this computer's, in seconds, when its answer tells
        // (the error's ServerTime, or its Date header).
        std::optional<qint64> clockOffsetSeconds;
    };
    using Completion = std::function<void(const PutResult &)>;

    // Where the object of key lives: the bucket's own host at Amazon
    // (https://<bucket>.s3.<region>.amazonaws.com/<key>), by path for a
    // bucket with dots and at an endpoint of the installation
    // (<endpoint>/<bucket>/<key>). The key is URI-encoded, "/" kept.
    static QUrl objectURL(const std::optional<QUrl> &endpoint, const QString &bucket, const QString &region,
                          const QString &key);

    // Stops with the abort handle, also while the file is being hashed; the
    // completion then never runs. The completion never runs inside the call.
    static AWSServiceRequest::Abort putObject(const QUrl &objectURL, const QString &region, const QString &filePath,
                                              const AWSCredentials &credentials, double idleSeconds, Progress progress,
                                              Completion completion);

    // The reason in an S3 error answer ("SignatureDoesNotMatch: The request
    // signature we calculated does not match…"); `failure` when the answer
    // gives none (it was cut off, or too large to read).
    static QString errorMessage(int httpStatus, const QByteArray &body, const QString &failure = {});
    // The error's Code ("ExpiredToken"); empty without one.
    static QString errorCode(const QByteArray &body);
    // Whether S3 refused with that code because of the credentials or the
    // time they were used at.
    static bool rejectsCredentials(const QString &code);
    // S3's clock less this computer's, from an error answer's RequestTime and
    // ServerTime, else from its Date header against `received` (when the
    // answer came, on this computer's clock).
    static std::optional<qint64> clockOffsetSeconds(const QByteArray &body, const QByteArray &date,
                                                    const QDateTime &received);
};
