#include "SignedOutGoogleSignInClient.h"

SignedOutGoogleSignInClient::SignedOutGoogleSignInClient(GoogleSignInConfiguration configuration)
    : m_configuration(std::move(configuration))
{
}

void SignedOutGoogleSignInClient::restorePreviousSignIn(std::function<void(std::optional<GoogleUser>)> completion)
{
    if (completion)
        completion(std::nullopt);
}

bool SignedOutGoogleSignInClient::handleURL(const QUrl &)
{
    return false;
}

std::optional<QString> SignedOutGoogleSignInClient::unavailableReason() const
{
    // Even with a usable client in the settings, this client signs nobody in.
    return m_configuration.problem().value_or(QStringLiteral("Google sign-in is not available in this build."));
}
