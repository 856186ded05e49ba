/*
 * Keeps the one process-wide client behind shared(), which is a SignedOutGoogleSignInClient until
 * setShared installs another, and again whenever setShared gets null. It also gives the base
 * class's default answers: signIn reports the configuration's problem as a notConfigured error,
 * and authorize reports notSignedIn. Both defaults call their completion before returning.
 */
#include "GoogleSignInClient.h"

#include "SignedOutGoogleSignInClient.h"

namespace {
std::shared_ptr<GoogleSignInClient> &sharedClient()
{
    // A function-local static is created on first use, so shared() already has a client before any
    // setShared call.
    static std::shared_ptr<GoogleSignInClient> client = std::make_shared<SignedOutGoogleSignInClient>();
    return client;
}
} // namespace

std::shared_ptr<GoogleSignInClient> GoogleSignInClient::shared()
{
    return sharedClient();
}

void GoogleSignInClient::setShared(std::shared_ptr<GoogleSignInClient> client)
{
    sharedClient() = client ? std::move(client) : std::make_shared<SignedOutGoogleSignInClient>();
}

std::optional<QString> GoogleSignInClient::unavailableReason() const
{
    return configuration().problem();
}

void GoogleSignInClient::signIn(const QStringList &, std::function<void(GoogleSignInResult)> completion)
{
    const QString reason = unavailableReason().value_or(QStringLiteral("Google sign-in is not available."));
    qWarning("%s", qPrintable(reason));
    if (completion)
        completion({std::nullopt, GoogleError{GoogleError::Kind::notConfigured, 0, reason}});
}

void GoogleSignInClient::authorize(std::function<void(GoogleAuthorization)> completion)
{
    if (completion)
        completion({{}, GoogleError{GoogleError::Kind::notSignedIn, 0, QStringLiteral("not signed in to Google")}});
}
