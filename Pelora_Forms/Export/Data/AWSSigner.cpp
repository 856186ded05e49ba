/*
 * Signs a request with AWS Signature Version 4. sign adds x-amz-date, x-amz-content-sha256 and,
 * with temporary credentials, the session token, then an Authorization header. That header carries
 * a signature over the canonical request: the method, the encoded path, the sorted query, the
 * sorted lower-case signed headers (host among them), their names and the payload hash. Its
 * SHA-256 goes into the string to sign, which is signed with a key chained by HMAC from the secret
 * key through day, region and service.
 */
#include "AWSSigner.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QUrlQuery>

#include <algorithm>

namespace {

QByteArray hmac(const QByteArray &key, const QByteArray &message)
{
    // Qt takes the message before the key; this helper takes the key first.
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

QByteArray sha256Hex(const QByteArray &bytes)
{
    // Lower-case hex, the form the hashes take in the string to sign.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Lower-case name, value trimmed with inner runs of spaces as one.
AWSSigner::Header canonicalHeader(const AWSSigner::Header &header)
{
    return {header.first.trimmed().toLower(), header.second.simplified()};
}

QByteArray canonicalQuery(const QUrl &url)
{
    // Keys and values are decoded and then re-encoded with '/' escaped, so the result does not
    // depend on how the URL spelled them. Pairs sort by key, then by value: b=2&a=1&a=0 becomes
    // a=0&a=1&b=2. No query gives an empty line.
    QList<std::pair<QByteArray, QByteArray>> pairs;
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        pairs.append({AWSSigner::uriEncode(key, false), AWSSigner::uriEncode(value, false)});
    std::sort(pairs.begin(), pairs.end());
    QByteArrayList joined;
    for (const auto &[key, value] : pairs)
        joined.append(key + '=' + value);
    return joined.join('&');
}

} // namespace

QByteArray AWSSigner::uriEncode(const QString &text, bool keepSlash)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray encoded;
    // At worst every byte becomes three characters, %XX.
    encoded.reserve(utf8.size() * 3);
    static const char hex[] = "0123456789ABCDEF";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Only unreserved ASCII passes; every other byte, each byte of a multi-byte UTF-8
        // character included, is escaped in upper-case hex: a space becomes %20, é becomes %C3%A9.
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved || (keepSlash && byte == '/')) {
            encoded.append(c);
        } else {
            encoded.append('%');
            encoded.append(hex[byte >> 4]);
            encoded.append(hex[byte & 0x0F]);
        }
    }
    return encoded;
}

QByteArray AWSSigner::hostHeader(const QUrl &url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // An IPv6 address travels in brackets, so its colons are not a port's.
    if (host.contains(':'))
        host = '[' + host + ']';
    // The port is written only when it differs from the scheme's default, e.g. https on 9000 gives
    // "localhost:9000" and on 443 plain "localhost"; -1 means the URL named none.
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    if (url.port() != -1 && url.port() != defaultPort)
        host += ':' + QByteArray::number(url.port());
    return host;
}

QByteArray AWSSigner::emptyPayloadHash()
{
    // The hex SHA-256 of zero bytes, for a request without a body.
    return sha256Hex(QByteArray());
}

QByteArray AWSSigner::canonicalRequest(const QByteArray &method, const QUrl &url, const QList<Header> &signedHeaders,
                                       const QByteArray &payloadHash)
{
    // The path is used as the URL already encodes it, not re-encoded; an empty path signs as "/".
    QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    QByteArray headerLines;
    QByteArrayList names;
    // signedHeaders must already be canonical and sorted; the extra newline after their lines
    // leaves the blank line that ends the header block.
    for (const Header &header : signedHeaders) {
        headerLines += header.first + ':' + header.second + '\n';
        names.append(header.first);
    }
    return method + '\n' + path + '\n' + canonicalQuery(url) + '\n' + headerLines + '\n' + names.join(';') + '\n' +
           payloadHash;
}

QByteArray AWSSigner::signingKey(const QString &secretKey, const QByteArray &day, const QString &region,
                                 const QString &service)
{
    // Each HMAC is keyed with the previous result, so the secret key itself never enters what is
    // signed.
    const QByteArray dateKey = hmac("AWS4" + secretKey.toUtf8(), day);
    const QByteArray regionKey = hmac(dateKey, region.toUtf8());
    const QByteArray serviceKey = hmac(regionKey, service.toUtf8());
    return hmac(serviceKey, "aws4_request");
}

QList<AWSSigner::Header> AWSSigner::sign(const QByteArray &method, const QUrl &url, const QList<Header> &headers,
                                         const QByteArray &payloadHash, const AWSCredentials &credentials,
                                         const QString &region, const QString &service, const QDateTime &now)
{
    const QDateTime utc = now.toUTC();
    // The time is taken in UTC to the second; day is its first eight characters, the yyyyMMdd
    // part.
    const QByteArray amzDate = utc.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
    const QByteArray day = amzDate.left(8);

    QList<Header> added{{"x-amz-date", amzDate}, {"x-amz-content-sha256", payloadHash}};
    if (!credentials.sessionToken.isEmpty())
        added.append({"x-amz-security-token", credentials.sessionToken.toUtf8()});

    QList<Header> signedHeaders{{"host", hostHeader(url)}};
    // The caller's headers are signed too, so none may change afterwards; names are lower-cased
    // before the sort so it orders them as the canonical request needs.
    for (const Header &header : headers + added)
        signedHeaders.append(canonicalHeader(header));
    std::sort(signedHeaders.begin(), signedHeaders.end(),
              [](const Header &a, const Header &b) { return a.first < b.first; });
    QByteArrayList names;
    for (const Header &header : signedHeaders)
        names.append(header.first);

    const QByteArray scope = day + '/' + region.toUtf8() + '/' + service.toUtf8() + "/aws4_request";
    const QByteArray stringToSign = "AWS4-HMAC-SHA256\n" + amzDate + '\n' + scope + '\n' +
                                    sha256Hex(canonicalRequest(method, url, signedHeaders, payloadHash));
    const QByteArray signature = hmac(signingKey(credentials.secretKey, day, region, service), stringToSign).toHex();
    added.append({"authorization", "AWS4-HMAC-SHA256 Credential=" + credentials.accessKeyId.toUtf8() + '/' + scope +
                                       ", SignedHeaders=" + names.join(';') + ", Signature=" + signature});
    // Only the added headers come back, authorization last; host is signed but not returned, so
    // the request must carry that same host.
    return added;
}
