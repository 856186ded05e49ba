/*
 * Drives the browser OAuth sign-in of GoogleSheetsHandler against the fake Google server, browser,
 * keyring store and clock that GoogleTestSession provides. It checks the authorization URL (PKCE
 * S256, state, loopback redirect, scopes), the single code exchange, the account read, the stored
 * refresh token and the closed listener. It also checks that answers with a foreign state are
 * ignored, that failures stay silent, and that a missing OAuth client is reported. Further tests
 * cover restoring a sign-in in a later run, running without a keyring, renewing tokens before they
 * expire, and keeping tokens out of the logs. Each test gets a fresh TempRoot and session from the
 * fixture.
 */
#include "ConsoleLog.h"
#include "GoogleTestSession.h"
#include "QtMessageCapture.h"
#include "SignedOutGoogleSignInClient.h"
#include "TempRoot.h"
#include "UserDefaultHandler.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

namespace {

using Route = FakeGoogleServer::Route;

class GoogleSignInTest : public ::testing::Test {
protected:
    GoogleSheetsHandler &handler() { return GoogleSheetsHandler::shared(); }

    // Signs in through the handler; the number of completions comes back.
    int signIn()
    {
        // The wait ends when the callback has fired or when the client stops signing in, so a flow
        // that ends without calling back returns 0. Any error reported to the callback fails the
        // test but is still counted.
        int completions = 0;
        handler().signIn([&completions](std::optional<GoogleError> error) {
            EXPECT_FALSE(error.has_value());
            ++completions;
        });
        GoogleTestSession::waitFor([&] { return completions > 0 || !session.client->isSigningIn(); });
        return completions;
    }

    QUrlQuery authorizationQuery() const
    {
        // The last URL the fake browser opened is the authorization page. Its query is parsed, or
        // an empty query is used when nothing was opened, so callers read empty values instead of
        // indexing an empty list.
        return session.browser.opened.isEmpty() ? QUrlQuery() : QUrlQuery(session.browser.opened.last());
    }

    // Members are built in declaration order, so the temporary root exists before the session is
    // created and outlives it.
    TempRoot root;
    GoogleTestSession session;
};

} // namespace

TEST_F(GoogleSignInTest, TheBrowserFlowSignsInWithPkceAndState)
{
    QList<std::optional<GoogleUser>> handed;
    // Records every call, so the test can check that the handler ran exactly once, with the
    // signed-in user.
    handler().setAuthHandler([&handed](const std::optional<GoogleUser> &user) { handed.append(user); });

    ASSERT_EQ(signIn(), 1);

    // The authorization page: our client, a loopback redirect, PKCE S256 and
    // a state long enough not to be guessed.
    ASSERT_EQ(session.browser.opened.size(), 1);
    const QUrlQuery query = authorizationQuery();
    EXPECT_EQ(query.queryItemValue("client_id", QUrl::FullyDecoded), session.server.clientID);
    EXPECT_EQ(query.queryItemValue("response_type"), "code");
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), "S256");
    // 43 characters is what 32 bytes give in unpadded base64url, so the state must carry at least
    // that much.
    EXPECT_GE(session.server.lastState.size(), 43);
    const QUrl redirect(session.server.lastRedirectURI);
    // The port is picked at run time, so only a real one (above 0) can be required.
    EXPECT_EQ(redirect.host(), "127.0.0.1");
    EXPECT_GT(redirect.port(), 0);
    EXPECT_EQ(session.server.lastScopes,
              QStringList({"https://www.googleapis.com/auth/spreadsheets", "https://www.googleapis.com/auth/drive.file",
                           "openid", "email", "profile"}));

    // One code exchange, with the code exactly as Google sent it (decoded)
    // and the verifier of the challenge.
    const QList<FakeHttpRequest> tokenRequests = session.server.requests(Route::Token);
    ASSERT_EQ(tokenRequests.size(), 1);
    const QMap<QString, QString> form = tokenRequests[0].form();
    EXPECT_EQ(form.value("grant_type"), "authorization_code");
    EXPECT_EQ(form.value("code"), session.server.authorizationCode);
    EXPECT_EQ(form.value("redirect_uri"), session.server.lastRedirectURI);
    // Recomputes the challenge from the verifier sent in the exchange: SHA-256, base64url, no '='
    // padding. It must equal the challenge the server saw on the authorization page, which ties
    // the exchange to this sign-in.
    const QByteArray challenge =
        QCryptographicHash::hash(form.value("code_verifier").toLatin1(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    EXPECT_EQ(QString::fromLatin1(challenge), session.server.lastCodeChallenge);

    // The account, its picture, the state, the auth handler.
    const std::optional<GoogleUser> user = handler().googleUser();
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->userID, session.server.userID);
    EXPECT_EQ(user->email, session.server.email);
    EXPECT_EQ(user->name, session.server.name);
    // The requested size 30 shows up as the "=s30-c" suffix on the picture path the fake server
    // serves.
    EXPECT_EQ(user->profilePictureURL(30), session.server.url("/a/ada-picture=s30-c"));
    EXPECT_EQ(handler().signedInState(), GoogleSignedInState::signedIn);
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0], user);

    // The refresh token went to the keyring; the listener is closed.
    ASSERT_TRUE(session.store->secret().has_value());
    // contains() rather than equality, because the stored secret may hold more than the refresh
    // token.
    EXPECT_TRUE(session.store->secret()->contains(session.server.refreshToken.toUtf8()));
    EXPECT_FALSE(session.client->isSigningIn());
    // The browser's visit to the redirect finishes asynchronously, so the page it was shown is
    // read only after it ends.
    GoogleTestSession::waitFor([&] { return session.browser.finishedVisits > 0; });
    EXPECT_TRUE(session.browser.lastPage.contains("go back to the app"));
    // A fresh request to the same redirect address must be refused at connection level, which
    // shows the listener stopped listening after its one answer.
    QNetworkAccessManager probe;
    QNetworkReply *again = probe.get(QNetworkRequest(redirect));
    GoogleTestSession::waitFor([again] { return again->isFinished(); });
    EXPECT_EQ(again->error(), QNetworkReply::ConnectionRefusedError);
    delete again;
}

TEST_F(GoogleSignInTest, AnAnswerWithAnotherStateIsIgnoredAndTheRealOneStillCounts)
{
    // Keeps the fake browser from passing through Google's page on its own, so the test can reach
    // the listener first.
    session.browser.follow = false;
    int completions = 0;
    handler().signIn([&completions](std::optional<GoogleError>) { ++completions; });
    ASSERT_EQ(session.browser.opened.size(), 1);
    const QUrlQuery query = authorizationQuery();
    const QUrl redirect(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));

    // A page elsewhere posting a code of its own to the listener.
    QUrl forged = redirect;
    // A code with a state that does not match. The listener must answer the page (one finished
    // visit) without exchanging the code, ending the sign-in or setting a user.
    forged.setQuery("code=attacker-code&state=not-the-state");
    session.browser.visit(forged);
    GoogleTestSession::waitFor([&] { return session.browser.finishedVisits == 1; });
    EXPECT_TRUE(session.server.requests(Route::Token).isEmpty());
    EXPECT_TRUE(session.client->isSigningIn());
    EXPECT_FALSE(handler().googleUser().has_value());

    // The user then agrees on Google's page.
    session.browser.visit(session.browser.opened.first());
    GoogleTestSession::waitFor([&] { return completions > 0; });
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(handler().googleUser().has_value());
    ASSERT_EQ(session.server.requests(Route::Token).size(), 1);
    EXPECT_EQ(session.server.requests(Route::Token)[0].form().value("code"), session.server.authorizationCode);
}

// A refused or failed sign-in changes nothing and calls nobody.
TEST_F(GoogleSignInTest, AFailedSignInIsSilent)
{
    // Each case sets up one failure on its own session. The auth handler and the completion
    // callback bump the same counter, so 0 shows that neither ran.
    struct Case {
        const char *name;
        std::function<void(GoogleTestSession &)> arrange;
    };
    const QList<Case> cases{
        {"user refuses", [](GoogleTestSession &s) { s.browser.follow = false; }},
        {"token endpoint fails", [](GoogleTestSession &s) { s.server.failNext(Route::Token, 500); }},
        {"token endpoint refuses the code", [](GoogleTestSession &s) { s.server.failNext(Route::Token, 400); }},
        {"account can't be read", [](GoogleTestSession &s) { s.server.failNext(Route::UserInfo, 503); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GoogleTestSession s;
        c.arrange(s);
        int calls = 0;
        GoogleSheetsHandler::shared().setAuthHandler([&calls](const std::optional<GoogleUser> &) { ++calls; });
        QtMessageCapture messages;
        GoogleSheetsHandler::shared().signIn([&calls](std::optional<GoogleError>) { ++calls; });
        // Plays Google sending the user back with access_denied. The state is copied from the
        // authorization page, so the listener takes this as the answer to this sign-in instead of
        // ignoring it. value(0) yields an empty URL rather than failing when nothing was opened.
        if (!s.browser.follow) {
            // Google sends the user back with an error instead of a code.
            QUrl back(QUrlQuery(s.browser.opened.value(0)).queryItemValue("redirect_uri", QUrl::FullyDecoded));
            back.setQuery("error=access_denied&state=" + QUrlQuery(s.browser.opened.value(0)).queryItemValue("state"));
            s.browser.visit(back);
        }
        // waitFor returns whether its condition came true. Every case must end the sign-in with no
        // user, no stored secret, and a "Google sign-in failed" warning.
        EXPECT_TRUE(GoogleTestSession::waitFor([&] { return !s.client->isSigningIn(); }));
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(GoogleSheetsHandler::shared().googleUser().has_value());
        EXPECT_FALSE(s.store->secret().has_value());
        EXPECT_TRUE(messages.contains(QtWarningMsg, "Google sign-in failed"));
    }
}

TEST_F(GoogleSignInTest, WithoutAnOAuthClientSignInSaysWhatIsMissing)
{
    GoogleSignInClient::setShared(std::make_shared<SignedOutGoogleSignInClient>(GoogleSignInConfiguration{}));
    const std::optional<QString> reason = handler().signInUnavailableReason();
    ASSERT_TRUE(reason.has_value());
    EXPECT_TRUE(reason->contains("no Google OAuth client"));
    EXPECT_TRUE(reason->contains("GoogleSignIn.json"));

    // The OAuth client refuses the same way when its settings lack the client.
    GoogleSignInConfiguration noClient = session.server.configuration();
    // All the fake server's settings except the client ID. Sign-in must stop before any request,
    // never call back, and warn. processEvents() gives a queued callback one chance to run before
    // the count is checked.
    noClient.clientID.clear();
    GoogleSignInClient::setShared(std::make_shared<GoogleOAuthSignInClient>(noClient, session.store));
    QtMessageCapture messages;
    int completions = 0;
    handler().signIn([&completions](std::optional<GoogleError>) { ++completions; });
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(messages.contains(QtWarningMsg, "Google sign-in is not set up"));
    EXPECT_TRUE(session.server.http().requests().isEmpty());
}

TEST_F(GoogleSignInTest, ASignInLastsAcrossRunsThroughTheKeyringAndSignOutForgetsIt)
{
    ASSERT_EQ(signIn(), 1);
    // Kept so the last check can show the store really held a secret before sign-out emptied it.
    const QByteArray secret = *session.store->secret();

    // The next run: the restore finds the account without the network.
    auto nextRun = std::make_shared<GoogleOAuthSignInClient>(session.server.configuration(), session.store);
    std::optional<GoogleUser> restored;
    int calls = 0;
    const qsizetype requestsBefore = session.server.http().requests().size();
    nextRun->restorePreviousSignIn([&](std::optional<GoogleUser> user) {
        restored = user;
        ++calls;
    });
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(*restored, *handler().googleUser());
    EXPECT_EQ(session.server.http().requests().size(), requestsBefore);

    // Its first request renews the access token with the stored refresh token.
    std::optional<GoogleAuthorization> authorization;
    // The new client holds no access token, so its first request trades the stored refresh token
    // for one. That token must be the server's latest, and the last token request a refresh_token
    // grant.
    nextRun->authorize([&](GoogleAuthorization a) { authorization = a; });
    GoogleTestSession::waitFor([&] { return authorization.has_value(); });
    ASSERT_TRUE(authorization.has_value());
    EXPECT_FALSE(authorization->error.has_value());
    EXPECT_EQ(authorization->accessToken, session.server.issuedAccessTokens.last());
    EXPECT_EQ(session.server.requests(Route::Token).last().form().value("grant_type"), "refresh_token");

    // Signing out forgets the account here and in the keyring.
    GoogleSignInClient::setShared(nextRun);
    GoogleSheetsHandler::shared().signOut();
    EXPECT_FALSE(session.store->secret().has_value());
    EXPECT_EQ(handler().signedInState(), GoogleSignedInState::signedOut);
    std::optional<GoogleAuthorization> afterSignOut;
    nextRun->authorize([&](GoogleAuthorization a) { afterSignOut = a; });
    ASSERT_TRUE(afterSignOut.has_value());
    ASSERT_TRUE(afterSignOut->error.has_value());
    EXPECT_EQ(afterSignOut->error->kind, GoogleError::Kind::notSignedIn);
    EXPECT_FALSE(secret.isEmpty());
}

TEST_F(GoogleSignInTest, WithoutAKeyringTheSignInLastsForTheSessionOnly)
{
    // With the store unavailable, sign-in still succeeds and warns. One write attempt is recorded.
    session.store->setAvailable(false);
    QtMessageCapture messages;
    ASSERT_EQ(signIn(), 1);
    EXPECT_TRUE(handler().googleUser().has_value());
    EXPECT_TRUE(messages.contains(QtWarningMsg, "lasts until the app quits"));
    EXPECT_EQ(session.store->writes(), 1);

    // This run keeps working; a later run finds nothing.
    std::optional<GoogleAuthorization> authorization;
    // The token is still fresh here, so authorize() answers at once, which the unwaited check
    // below relies on.
    session.client->authorize([&](GoogleAuthorization a) { authorization = a; });
    ASSERT_TRUE(authorization.has_value());
    EXPECT_FALSE(authorization->error.has_value());
    session.store->setAvailable(true);
    auto nextRun = std::make_shared<GoogleOAuthSignInClient>(session.server.configuration(), session.store);
    // Starts out holding a user, so an empty result proves that the callback ran and found nothing
    // in the store.
    std::optional<GoogleUser> restored = GoogleUser{};
    nextRun->restorePreviousSignIn([&](std::optional<GoogleUser> user) { restored = user; });
    EXPECT_FALSE(restored.has_value());
}

TEST_F(GoogleSignInTest, AccessTokensAreRenewedShortlyBeforeTheyExpire)
{
    ASSERT_EQ(signIn(), 1);
    const QString first = session.server.issuedAccessTokens.last();
    // Asks for a token and waits for the answer. If no answer came, it returns an empty string.
    auto tokenNow = [&] {
        std::optional<GoogleAuthorization> result;
        session.client->authorize([&](GoogleAuthorization a) { result = a; });
        GoogleTestSession::waitFor([&] { return result.has_value(); });
        return result ? result->accessToken : QString();
    };
    // Moves the clock to 5 seconds before the renewal margin begins. The first token is still
    // handed out as is, and no second token request is made.
    session.now = session.now.addSecs(session.server.expiresIn - GoogleOAuthSignInClient::refreshMarginSeconds - 5);
    EXPECT_EQ(tokenNow(), first);
    EXPECT_EQ(session.server.requests(Route::Token).size(), 1);

    // Now 5 seconds into the margin. The client must renew, sending the stored refresh token.
    session.now = session.now.addSecs(10); // inside the margin, not yet expired
    const QString renewed = tokenNow();
    EXPECT_NE(renewed, first);
    EXPECT_EQ(renewed, session.server.issuedAccessTokens.last());
    ASSERT_EQ(session.server.requests(Route::Token).size(), 2);
    EXPECT_EQ(session.server.requests(Route::Token)[1].form().value("refresh_token"), session.server.refreshToken);

    // Two requests that need a new token at once share one renewal.
    session.now = session.now.addSecs(session.server.expiresIn);
    int answered = 0;
    session.client->authorize([&](GoogleAuthorization a) { answered += a.error ? 0 : 1; });
    session.client->authorize([&](GoogleAuthorization a) { answered += a.error ? 0 : 1; });
    GoogleTestSession::waitFor([&] { return answered == 2; });
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(session.server.requests(Route::Token).size(), 3);
}

TEST_F(GoogleSignInTest, NoTokenCodeOrSecretReachesTheLogs)
{
    // Qt's own sign-in logging too, as a user turning it on would see it.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.networkauth*=true"));
    QtMessageCapture messages;
    ConsoleLog::Capture console;

    ASSERT_EQ(signIn(), 1);
    // An expired token makes the spreadsheet check renew first. The second round makes that
    // renewal fail with 400, so the error path is logged too. Clearing the rules afterwards stops
    // the logging for later tests.
    session.now = session.now.addSecs(session.server.expiresIn); // forces a renewal
    bool checked = false;
    UserDefaultHandler::shared().setSpreadsheetId(session.server.addSpreadsheet("Pelora Forms"));
    handler().checkSpreadsheet([&checked](bool) { checked = true; });
    GoogleTestSession::waitFor([&] { return checked; });
    session.server.failNext(Route::Token, 400);
    session.now = session.now.addSecs(session.server.expiresIn);
    checked = false;
    handler().checkSpreadsheet([&checked](bool) { checked = true; });
    GoogleTestSession::waitFor([&] { return checked; });
    QLoggingCategory::setFilterRules(QString());

    // The percent-encoded code is included because it may appear inside a logged URL. At least two
    // issued access tokens are required, so the renewed one is covered as well as the first.
    QStringList secrets{session.server.refreshToken, session.server.authorizationCode, session.server.clientSecret,
                        QUrl::toPercentEncoding(session.server.authorizationCode)};
    secrets += session.server.issuedAccessTokens;
    ASSERT_GE(session.server.issuedAccessTokens.size(), 2);
    QStringList everything = console.lines();
    for (const QtMessageCapture::Message &m : messages.messages)
        everything.append(m.text);
    for (const QString &line : everything)
        for (const QString &secret : secrets)
            EXPECT_FALSE(line.contains(secret)) << qPrintable(line);
}
