#include "AppDelegate.h"
#include "GoogleTestSession.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

// The start-up hands the keyring's account to the handler, without the
// network and without calling the auth handler; with nothing stored it
// leaves the handler signed out.
TEST(GoogleStartUp, TheLaunchRestoresTheStoredSignIn)
{
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored);
        TempRoot root;
        GoogleTestSession session;
        if (stored)
            session.store->setSecret(session.storedSecret());
        GoogleSheetsHandler::shared().setGoogleUser(GoogleUser{"someone-before", "", ""});
        int handlerCalls = 0;
        GoogleSheetsHandler::shared().setAuthHandler(
            [&handlerCalls](const std::optional<GoogleUser> &) { ++handlerCalls; });

        auto delegate = std::make_shared<AppDelegate>();
        delegate->restoreGoogleSignIn();

        const std::optional<GoogleUser> user = GoogleSheetsHandler::shared().googleUser();
        EXPECT_EQ(user.has_value(), stored);
        EXPECT_EQ(GoogleSheetsHandler::shared().signedInState(),
                  stored ? GoogleSignedInState::signedIn : GoogleSignedInState::signedOut);
        if (user) {
            EXPECT_EQ(user->email, session.server.email);
            EXPECT_EQ(user->profilePictureURL(30), session.server.url("/a/ada-picture=s30-c"));
        }
        EXPECT_EQ(handlerCalls, 0);
        EXPECT_TRUE(session.server.http().requests().isEmpty());
    }
}
