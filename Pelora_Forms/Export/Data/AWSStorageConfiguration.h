#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the upload needs of the user's own cloud configuration: the file the
// storage's mobile client reads ("amplifyconfiguration.json"). Two of its
// parts are read, everything else in it is left alone:
//   auth.plugins.awsCognitoAuthPlugin.CredentialsProvider.CognitoIdentity.Default
//     .PoolId and .Region: the identity pool that hands out credentials;
//   storage.plugins.awsS3StoragePlugin.bucket and .region: where files go.
struct AWSStorageConfiguration {
    QString identityPoolId;
    QString identityRegion;
    QString bucket;
    QString bucketRegion;

    bool operator==(const AWSStorageConfiguration &) const = default;

    // The name of the file as the storage's tools write it; the screen names it.
    static QString fileName() { return QStringLiteral("amplifyconfiguration.json"); }
    // The name the import button and the explanation use ("amplifyconfiguration").
    static QString displayName() { return QStringLiteral("amplifyconfiguration"); }

    // Reads the fields from a file's bytes; none, with the reason in *problem,
    // for bad JSON, a missing field, or a region or bucket that is not one.
    // The reason never quotes the file's text.
    static std::optional<AWSStorageConfiguration> fromJSON(const QByteArray &bytes, QString *problem);

    // Whether text can be a region ("eu-central-1") / an S3 bucket name.
    static bool isRegion(const QString &text);
    static bool isBucketName(const QString &text);
};
