#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The installation's settings of the cloud upload, read from "AWSStorage.json"
// in the deployment folders (Application Support, then "PeloraForms/" below
// ~/.config and /etc/xdg):
//   { "setupPage": "https://…", "cognitoIdentityEndpoint": "https://…",
//     "s3Endpoint": "https://…", "requestTimeoutSeconds": 60 }
// Every key is optional. The endpoints stand in for Amazon's own (a private
// or local S3 service); requests then go to the bucket by path
// (<endpoint>/<bucket>/<key>). Only https is used, plain http only to this
// machine's 127.0.0.1.
struct AWSStorageSettings {
    // The storage's public setup guide, opened by "Click to know more".
    QString setupPage = QStringLiteral("https://docs.amplify.aws/gen1/swift/build-a-backend/storage/set-up-storage/");
    std::optional<QUrl> cognitoIdentityEndpoint;
    std::optional<QUrl> s3Endpoint;
    // A request with nothing sent or received for this long is given up.
    double requestTimeoutSeconds = 60.0;

    static QString fileName() { return QStringLiteral("AWSStorage.json"); }

    // The first file found, or the defaults when there is none. A file that
    // can't be used is reported and gives the defaults, with why in *problem
    // ("Cloud storage settings in <path> can't be used: <why>"): its
    // endpoints may not be replaced by Amazon's, so an upload stops on it.
    static AWSStorageSettings load(QString *problem = nullptr);
    // One file; none, with the reason in *problem, when it can't be used.
    static std::optional<AWSStorageSettings> fromFile(const QString &path, QString *problem = nullptr);
};
