#pragma once

#include "GoogleSignedInState.h"
#include "GoogleUser.h"

#include <optional>

// The app's one Google account. Main thread only.
class GoogleSheetsHandler {
public:
    static GoogleSheetsHandler &shared();

    const std::optional<GoogleUser> &googleUser() const { return m_googleUser; }
    // Every assignment, also of the same value, sets the signed-in state.
    void setGoogleUser(const std::optional<GoogleUser> &user);
    GoogleSignedInState signedInState() const { return m_signedInState; }

private:
    GoogleSheetsHandler() = default;

    GoogleSignedInState m_signedInState = GoogleSignedInState::signedOut;
    std::optional<GoogleUser> m_googleUser;
};
