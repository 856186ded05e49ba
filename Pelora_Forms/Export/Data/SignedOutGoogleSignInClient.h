#pragma once

#include "GoogleSignInClient.h"

// The client of a build without Google sign-in: there is never a previous
// sign-in and no URL is one of its own.
class SignedOutGoogleSignInClient : public GoogleSignInClient {
public:
    void restorePreviousSignIn(std::function<void(std::optional<GoogleUser>)> completion) override;
    bool handleURL(const QUrl &url) override;
};
