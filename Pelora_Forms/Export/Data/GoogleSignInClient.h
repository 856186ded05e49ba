#pragma once

#include "GoogleUser.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// The Google sign-in client as start-up uses it: restoring the previous
// sign-in and the URLs handed to the app.
class GoogleSignInClient {
public:
    virtual ~GoogleSignInClient() = default;

    // completion(user, or none when there is no previous sign-in), on the
    // main thread, at most once.
    virtual void restorePreviousSignIn(std::function<void(std::optional<GoogleUser>)> completion) = 0;
    // True when the URL belonged to the sign-in and was handled.
    virtual bool handleURL(const QUrl &url) = 0;

    static std::shared_ptr<GoogleSignInClient> shared();
    // Replaces the shared client (tests; a real sign-in later).
    static void setShared(std::shared_ptr<GoogleSignInClient> client);
};
