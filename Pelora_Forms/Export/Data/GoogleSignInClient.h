#pragma once

#include "GoogleError.h"
#include "GoogleSignInConfiguration.h"
#include "GoogleUser.h"

#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// What an interactive sign-in gave: the user, or why there is none.
struct GoogleSignInResult {
    std::optional<GoogleUser> user;
    std::optional<GoogleError> error;
};

// A bearer token for one request, or why there is none.
struct GoogleAuthorization {
    QString accessToken;
    std::optional<GoogleError> error;
};

// The Google sign-in client: restoring the previous sign-in at start-up, the
// interactive sign-in, sign-out, and the access tokens the Sheets client
// sends. Main thread only; every completion runs once, on the main thread.
class GoogleSignInClient {
public:
    virtual ~GoogleSignInClient() = default;

    // completion(user, or none when there is no previous sign-in), on the
    // main thread, at most once.
    virtual void restorePreviousSignIn(std::function<void(std::optional<GoogleUser>)> completion) = 0;
    // True when the URL belonged to the sign-in and was handled.
    virtual bool handleURL(const QUrl &url) = 0;

    // The settings the client was made with.
    virtual GoogleSignInConfiguration configuration() const { return {}; }
    // None when an interactive sign-in can be started, else why not (for
    // the user).
    virtual std::optional<QString> unavailableReason() const;
    // Asks the user to sign in with the given scopes (in their browser).
    virtual void signIn(const QStringList &scopes, std::function<void(GoogleSignInResult)> completion);
    // Forgets the account and its tokens, here and in the keyring.
    virtual void signOut() {}
    // A valid access token of the signed-in account, refreshed first when it
    // has expired or is about to.
    virtual void authorize(std::function<void(GoogleAuthorization)> completion);
    // The service refused accessToken: the next authorize gets a fresh one.
    virtual void invalidateAccessToken(const QString & /*accessToken*/) {}

    static std::shared_ptr<GoogleSignInClient> shared();
    // Replaces the shared client (the app at start, tests).
    static void setShared(std::shared_ptr<GoogleSignInClient> client);
};
