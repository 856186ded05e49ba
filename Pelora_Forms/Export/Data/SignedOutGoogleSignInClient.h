#pragma once

#include "GoogleSignInClient.h"

// The client of an installation without a Google OAuth client: there is
// never a previous sign-in, no URL is one of its own, and a sign-in says
// what is missing.
class SignedOutGoogleSignInClient : public GoogleSignInClient {
public:
    SignedOutGoogleSignInClient() = default;
    explicit SignedOutGoogleSignInClient(GoogleSignInConfiguration configuration);

    void restorePreviousSignIn(std::function<void(std::optional<GoogleUser>)> completion) override;
    bool handleURL(const QUrl &url) override;
    GoogleSignInConfiguration configuration() const override { return m_configuration; }
    std::optional<QString> unavailableReason() const override;

private:
    GoogleSignInConfiguration m_configuration;
};
