#pragma once

#include "AWSCredentials.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QUrl>

#include <optional>

// moto's S3 on 127.0.0.1, checking every signature: it is started with its
// first four calls free of checks, which make a role allowed to write, a
// bucket, and temporary credentials of that role (with a session token).
// moto is a Python package, not a Debian one: tests skip when
// moto_server is not installed.
class MotoServer {
public:
    MotoServer() = default;
    ~MotoServer();
    MotoServer(const MotoServer &) = delete;
    MotoServer &operator=(const MotoServer &) = delete;

    // The moto_server program on the PATH; empty when there is none.
    static QString executable();

    // Starts it and prepares the bucket and the credentials; false, with the
    // reason, when that fails.
    bool start(const QString &bucket, QString *problem);

    QUrl url() const { return m_url; }
    const AWSCredentials &credentials() const { return m_credentials; }
    static QString region() { return QStringLiteral("us-east-1"); }

    // The stored object's bytes, read with a signed GET; none when moto has
    // no such object (or refuses).
    std::optional<QByteArray> object(const QString &bucket, const QString &key) const;

private:
    QProcess m_process;
    QUrl m_url;
    AWSCredentials m_credentials;
};
