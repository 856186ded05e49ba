#pragma once

// Cloud storage in tests: a configuration file as the storage's tools write
// it, the installation's endpoints pointed at fakes on 127.0.0.1, and a wait
// for answers from them.
#include "AWSHandler.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace awstest {

inline QByteArray amplifyConfiguration(const QString &poolId, const QString &bucket,
                                       const QString &region = QStringLiteral("us-east-1"))
{
    const QJsonObject identity{{"PoolId", poolId}, {"Region", region}};
    const QJsonObject auth{
        {"plugins",
         QJsonObject{{"awsCognitoAuthPlugin",
                      QJsonObject{{"UserAgent", "aws-amplify-cli/0.1.0"},
                                  {"Version", "0.1.0"},
                                  {"IdentityManager", QJsonObject{{"Default", QJsonObject{}}}},
                                  {"CredentialsProvider",
                                   QJsonObject{{"CognitoIdentity", QJsonObject{{"Default", identity}}}}}}}}}};
    const QJsonObject storage{
        {"plugins",
         QJsonObject{{"awsS3StoragePlugin",
                      QJsonObject{{"bucket", bucket}, {"region", region}, {"defaultAccessLevel", "guest"}}}}}};
    return QJsonDocument(
               QJsonObject{
                   {"UserAgent", "aws-amplify-cli/2.0"}, {"Version", "1.0"}, {"auth", auth}, {"storage", storage}})
        .toJson();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

inline QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The installation's endpoints (AWSStorage.json in Application Support).
inline void writeStorageSettings(const QString &applicationSupport, const QUrl &identity, const QUrl &s3)
{
    writeFile(
        applicationSupport + QStringLiteral("/AWSStorage.json"),
        QJsonDocument(QJsonObject{{"cognitoIdentityEndpoint", identity.toString()}, {"s3Endpoint", s3.toString()}})
            .toJson());
}

// The ETag S3 answers a stored file with: the MD5 of its bytes, quoted.
inline QByteArray s3ETag(const QByteArray &bytes)
{
    return '"' + QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex() + '"';
}

// Lets the event loop run until done() holds (false after `ms`).
template <typename Predicate> bool waitFor(Predicate done, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wakeUp;
    wakeUp.start(20);
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace awstest
