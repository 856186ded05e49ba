/*
 * Checks that the shared handler's signed-in state follows each assignment of a user, set or
 * cleared, and that the shipped sign-in client restores no earlier user, calls back exactly once
 * and declines every URL it is given.
 */
#include "GoogleSheetsHandler.h"
#include "SignedOutGoogleSignInClient.h"

#include <gtest/gtest.h>

#include <QUrl>

TEST(GoogleSheetsHandler, EveryAssignmentOfTheUserSetsTheSignedInState)
{
    GoogleSheetsHandler &handler = GoogleSheetsHandler::shared();
    const GoogleUser user{"1", "someone@example.com", "Some One"};
    handler.setGoogleUser(user);
    EXPECT_EQ(handler.signedInState(), GoogleSignedInState::signedIn);
    EXPECT_EQ(handler.googleUser(), user);
    handler.setGoogleUser(std::nullopt);
    EXPECT_EQ(handler.signedInState(), GoogleSignedInState::signedOut);
    EXPECT_FALSE(handler.googleUser().has_value());
}

TEST(GoogleSheetsHandler, TheShippedSignInClientHasNoUserAndHandlesNoURL)
{
    SignedOutGoogleSignInClient client;
    int calls = 0;
    client.restorePreviousSignIn([&](std::optional<GoogleUser> user) {
        ++calls;
        EXPECT_FALSE(user.has_value());
    });
    // The count is read right after the call, so the callback must run before
    // restorePreviousSignIn returns.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(client.handleURL(QUrl("com.googleusercontent.apps.123:/oauth2redirect?code=x")));
    EXPECT_FALSE(client.handleURL(QUrl("https://example.com")));
}
