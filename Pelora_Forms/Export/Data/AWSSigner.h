#pragma once

#include "AWSCredentials.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

// Signs AWS requests with Signature Version 4 (HMAC-SHA256), the way S3
// checks them: the path is signed as it travels, already URI-encoded once
// (uriEncode), and the payload's SHA-256 is sent in x-amz-content-sha256.
class AWSSigner {
public:
    using Header = std::pair<QByteArray, QByteArray>;

    AWSSigner() = delete;

    // The headers to add to the request: x-amz-date, x-amz-content-sha256,
    // x-amz-security-token (when the credentials have a session token) and
    // authorization. `headers` are further headers the request sends and the
    // signature covers (e.g. content-type); the host comes from the URL.
    static QList<Header> sign(const QByteArray &method, const QUrl &url, const QList<Header> &headers,
                              const QByteArray &payloadHash, const AWSCredentials &credentials, const QString &region,
                              const QString &service, const QDateTime &now);

    // The canonical request of the signature, as its parts are put together.
    static QByteArray canonicalRequest(const QByteArray &method, const QUrl &url, const QList<Header> &signedHeaders,
                                       const QByteArray &payloadHash);
    // The HMAC chain key of the day, region and service.
    static QByteArray signingKey(const QString &secretKey, const QByteArray &day, const QString &region,
                                 const QString &service);

    // Every byte of the text's UTF-8 but the unreserved ones (A-Z a-z 0-9
    // - . _ ~) as %XX in upper case; "/" kept when keepSlash.
    static QByteArray uriEncode(const QString &text, bool keepSlash);
    // The Host header a request to url sends: the host (an IPv6 address in
    // brackets), and the port unless it is the scheme's default.
    static QByteArray hostHeader(const QUrl &url);
    // Hex SHA-256 of no bytes (a request without a body).
    static QByteArray emptyPayloadHash();
};
