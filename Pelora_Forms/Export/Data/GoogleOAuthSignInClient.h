#pragma once

#include "GoogleSignInClient.h"
#include "GoogleTokenStore.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QNetworkAccessManager;

// Google sign-in for an installed app (OAuth 2.0 authorization code flow):
// the authorization page opens in the system browser, which sends the user
// back to a one-off HTTP listener on 127.0.0.1 (any free port). PKCE (S256)
// and a random state tie the answer to this request. The refresh token and
// the account go to the token store (the keyring); access tokens live in
// memory only and are refreshed shortly before they expire. No token is ever
// printed or logged.
class GoogleOAuthSignInClient : public QObject, public GoogleSignInClient {
public:
    GoogleOAuthSignInClient(GoogleSignInConfiguration configuration, std::shared_ptr<GoogleTokenStore> store,
                            QObject *parent = nullptr);
    ~GoogleOAuthSignInClient() override;

    // The client of this installation: its settings and the desktop keyring;
    // without a usable OAuth client in the settings, a signed-out client that
    // says what is missing.
    static std::shared_ptr<GoogleSignInClient> forDesktop();

    // Opens the authorization page; the system browser unless replaced.
    using BrowserOpener = std::function<bool(const QUrl &)>;
    void setBrowserOpener(BrowserOpener opener);
    // The time tokens are measured against.
    void setClock(std::function<QDateTime()> clock);

    void restorePreviousSignIn(std::function<void(std::optional<GoogleUser>)> completion) override;
    bool handleURL(const QUrl &url) override;
    GoogleSignInConfiguration configuration() const override { return m_configuration; }
    void signIn(const QStringList &scopes, std::function<void(GoogleSignInResult)> completion) override;
    void signOut() override;
    void authorize(std::function<void(GoogleAuthorization)> completion) override;
    void invalidateAccessToken(const QString &accessToken) override;

    // Whether an interactive sign-in waits for the user.
    bool isSigningIn() const;
    // The signed-in account, when there is one.
    std::optional<GoogleUser> currentUser() const;

    // PKCE: the S256 challenge of a verifier.
    static QString codeChallenge(const QString &verifier);
    // 32 random bytes from the system's generator, base64url without padding
    // (43 characters): verifiers and states.
    static QString randomToken();
    // Access tokens are renewed this long before they expire.
    static constexpr int refreshMarginSeconds = 60;

private:
    struct Session {
        QString accessToken;
        QDateTime expiry;
        QString refreshToken;
        GoogleUser user;
    };
    struct PendingSignIn;

    QDateTime now() const { return m_clock(); }
    void finishSignIn(GoogleSignInResult result);
    void failSignIn(GoogleError error);
    void tokensGranted(const QString &accessToken, const QString &refreshToken, const QDateTime &expiry);
    void keepSession(const Session &session);
    void finishRefresh(GoogleAuthorization authorization, quint64 generation);
    QByteArray sessionSecret(const Session &session) const;

    GoogleSignInConfiguration m_configuration;
    std::shared_ptr<GoogleTokenStore> m_store;
    QNetworkAccessManager *m_network;
    BrowserOpener m_browser;
    std::function<QDateTime()> m_clock;
    std::optional<Session> m_session;
    // Bumped by every sign-in and sign-out, so late answers for an earlier
    // account are dropped.
    quint64 m_generation = 0;
    std::unique_ptr<PendingSignIn> m_pending;
    bool m_refreshing = false;
    std::vector<std::function<void(GoogleAuthorization)>> m_waitingForToken;
};
