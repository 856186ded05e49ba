#pragma once

#include "GoogleSignedInState.h"
#include "GoogleUser.h"

#include <optional>

// The app's one Google account. Main thread only.
class GoogleSheetsHandler {
public:
    static GoogleSheetsHandler &shared();

    const std::optional<GoogleUser> &googleUser() const { return m_googleUser; }
    void setGoogleUser(const std::optional<GoogleUser> &user);
    // Follows the user: signed in exactly while there is one.
    GoogleSignedInState signedInState() const
    {
        return m_googleUser ? GoogleSignedInState::signedIn : GoogleSignedInState::signedOut;
    }

private:
    GoogleSheetsHandler() = default;

    std::optional<GoogleUser> m_googleUser;
};
