#include "SignedOutGoogleSignInClient.h"

void SignedOutGoogleSignInClient::restorePreviousSignIn(std::function<void(std::optional<GoogleUser>)> completion)
{
    if (completion)
        completion(std::nullopt);
}

bool SignedOutGoogleSignInClient::handleURL(const QUrl &)
{
    return false;
}
