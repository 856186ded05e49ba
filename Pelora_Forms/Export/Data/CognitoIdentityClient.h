#pragma once

#include "AWSCredentials.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The two calls to the identity pool (Cognito Identity) that give a guest of
// the pool temporary AWS credentials: GetId, then GetCredentialsForIdentity.
// Neither is signed. Completions run once, on the main thread. Their error
// texts never hold the identity id or a credential. Answers are read up to
// AWSServiceRequest's limit and no further.
class CognitoIdentityClient {
public:
    CognitoIdentityClient() = delete;

    struct CredentialsResult {
        std::optional<AWSCredentials> credentials;
        QString error;
        // The pool no longer knows or accepts the identity: get a new one.
        bool identityRejected = false;
    };

    // https://cognito-identity.<region>.amazonaws.com/
    static QUrl defaultEndpoint(const QString &region);

    static void getId(const QUrl &endpoint, const QString &identityPoolId, double idleSeconds,
                      std::function<void(std::optional<QString> identityId, QString error)> done);
    static void getCredentialsForIdentity(const QUrl &endpoint, const QString &identityId, double idleSeconds,
                                          std::function<void(const CredentialsResult &)> done);
};
