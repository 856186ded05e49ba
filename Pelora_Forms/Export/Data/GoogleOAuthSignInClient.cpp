/*
 * Runs Google sign-in for a desktop app. signIn drives a QOAuth2AuthorizationCodeFlow through a
 * loopback listener and adds PKCE by rewriting the flow's parameters. After the grant it reads the
 * account from the userinfo URL before keeping the session. restorePreviousSignIn loads a refresh
 * token and account from the store, and authorize hands out the cached access token or runs one
 * refresh for all waiting callers. m_generation is incremented by every sign-in and sign-out, so
 * callbacks that captured an older value drop or redo their result.
 */
#include "GoogleOAuthSignInClient.h"

#include "GoogleApiRequest.h"
#include "KeychainGoogleTokenStore.h"
#include "SignedOutGoogleSignInClient.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <array>

namespace {

// Base64url without '=' padding: the 32 bytes of a SHA-256 hash or of randomToken become 43
// characters.
QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Percent-encodes each key and value and joins the pairs with '&': {("a","x y"),("b","1")} gives
// "a=x%20y&b=1".
QByteArray formBody(const QList<std::pair<QString, QString>> &fields)
{
    QByteArray body;
    for (const auto &[key, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

// Maps userinfo fields onto GoogleUser. The picture is kept only when it parses in strict mode
// with an http or https scheme; otherwise pictureURL stays empty.
GoogleUser userFromInfo(const QJsonObject &info)
{
    GoogleUser user;
    user.userID = info.value(QStringLiteral("sub")).toString();
    user.email = info.value(QStringLiteral("email")).toString();
    user.name = info.value(QStringLiteral("name")).toString();
    const QUrl picture(info.value(QStringLiteral("picture")).toString(), QUrl::StrictMode);
    if (picture.isValid() && (picture.scheme() == QLatin1String("https") || picture.scheme() == QLatin1String("http")))
        user.pictureURL = picture;
    return user;
}

// The page the loopback listener shows in the browser once the redirect has reached it.
QString loopbackPageText()
{
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>PeloraForms</title></head>"
                          "<body style=\"font-family: sans-serif\"><h2>PeloraForms</h2>"
                          "<p>The Google sign-in is complete. You can close this page and go back to the app.</p>"
                          "</body></html>");
}

} // namespace

// One interactive sign-in: the loopback listener, the flow and its own
// network access, all owned by holder.
struct GoogleOAuthSignInClient::PendingSignIn {
    // Parent of the listener, the flow and the flow's network manager, so deleting it ends the
    // whole sign-in.
    QObject *holder = nullptr;
    QPointer<QOAuth2AuthorizationCodeFlow> flow;
    std::function<void(GoogleSignInResult)> completion;
    // The m_generation value this sign-in started with; userinfo answers for another value are
    // dropped.
    quint64 generation = 0;

    // deleteLater because the sign-in often ends inside a signal of one of the holder's children.
    ~PendingSignIn()
    {
        if (holder)
            holder->deleteLater();
    }
};

// Defaults: the system browser and the UTC system clock. m_network serves the userinfo and refresh
// requests; each sign-in's flow gets its own manager.
GoogleOAuthSignInClient::GoogleOAuthSignInClient(GoogleSignInConfiguration configuration,
                                                 std::shared_ptr<GoogleTokenStore> store, QObject *parent)
    : QObject(parent), m_configuration(std::move(configuration)), m_store(std::move(store)),
      m_network(new QNetworkAccessManager(this)),
      m_browser([](const QUrl &url) { return QDesktopServices::openUrl(url); }),
      m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
}

GoogleOAuthSignInClient::~GoogleOAuthSignInClient() = default;

// A configuration with a problem yields a SignedOutGoogleSignInClient built from that
// configuration instead of an OAuth client.
std::shared_ptr<GoogleSignInClient> GoogleOAuthSignInClient::forDesktop()
{
    GoogleSignInConfiguration configuration = GoogleSignInConfiguration::load();
    if (configuration.problem())
        return std::make_shared<SignedOutGoogleSignInClient>(configuration);
    return std::make_shared<GoogleOAuthSignInClient>(configuration, std::make_shared<KeychainGoogleTokenStore>());
}

void GoogleOAuthSignInClient::setBrowserOpener(BrowserOpener opener)
{
    m_browser = std::move(opener);
}

// An empty function brings back the system UTC clock, so now() always has a clock to call.
void GoogleOAuthSignInClient::setClock(std::function<QDateTime()> clock)
{
    m_clock = clock ? std::move(clock) : [] { return QDateTime::currentDateTimeUtc(); };
}

// SHA-256 of the verifier's Latin-1 bytes. The verifiers from randomToken are base64url, which is
// plain ASCII, so no character is lost.
QString GoogleOAuthSignInClient::codeChallenge(const QString &verifier)
{
    return base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
}

// Eight 32-bit words give the 32 bytes.
QString GoogleOAuthSignInClient::randomToken()
{
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return base64Url(QByteArray(reinterpret_cast<const char *>(words.data()), sizeof(words)));
}

bool GoogleOAuthSignInClient::isSigningIn() const
{
    return m_pending != nullptr;
}

std::optional<GoogleUser> GoogleOAuthSignInClient::currentUser() const
{
    if (!m_session)
        return std::nullopt;
    return m_session->user;
}

bool GoogleOAuthSignInClient::handleURL(const QUrl &)
{
    // The answer comes to the loopback listener, never as a URL to the app.
    return false;
}

// With a session already in memory it answers at once. Otherwise it reads the store, which answers
// through a callback, possibly later.
void GoogleOAuthSignInClient::restorePreviousSignIn(std::function<void(std::optional<GoogleUser>)> completion)
{
    if (m_session) {
        if (completion)
            completion(m_session->user);
        return;
    }
    const quint64 generation = m_generation;
    QPointer<GoogleOAuthSignInClient> self(this);
    m_store->read([self, generation, completion](std::optional<QByteArray> secret) {
        std::optional<GoogleUser> user;
        // The stored data is used only if the client still exists, no sign-in or sign-out came in
        // meanwhile, and no session appeared during the read.
        if (self && generation == self->m_generation && !self->m_session && secret) {
            const QJsonObject object = QJsonDocument::fromJson(*secret).object();
            const QString refreshToken = object.value(QStringLiteral("refreshToken")).toString();
            const QJsonObject account = object.value(QStringLiteral("user")).toObject();
            // Both the refresh token and the account id are required. A stored entry without them
            // is only warned about, and the client stays signed out. No entry at all gives no
            // warning.
            if (!refreshToken.isEmpty() && !account.value(QStringLiteral("id")).toString().isEmpty()) {
                Session session;
                session.refreshToken = refreshToken;
                session.user.userID = account.value(QStringLiteral("id")).toString();
                session.user.email = account.value(QStringLiteral("email")).toString();
                session.user.name = account.value(QStringLiteral("name")).toString();
                session.user.pictureURL = QUrl(account.value(QStringLiteral("picture")).toString());
                // No access token yet: the first request refreshes it.
                self->m_session = session;
            } else {
                qWarning("The stored Google sign-in can't be read; signed out");
            }
        }
        // Reports whatever session this generation has, including one that appeared during the
        // read.
        if (self && self->m_session && generation == self->m_generation)
            user = self->m_session->user;
        if (completion)
            completion(user);
    });
}

// A configuration that is not usable is answered at once with notConfigured, and no listener is
// opened.
void GoogleOAuthSignInClient::signIn(const QStringList &scopes, std::function<void(GoogleSignInResult)> completion)
{
    if (const auto reason = unavailableReason()) {
        qWarning("%s", qPrintable(*reason));
        if (completion)
            completion({std::nullopt, GoogleError{GoogleError::Kind::notConfigured, 0, *reason}});
        return;
    }
    // An earlier sign-in is ended as cancelled first, so its completion runs before the new one
    // starts.
    if (m_pending)
        failSignIn({GoogleError::Kind::cancelled, 0, QStringLiteral("a new sign-in was started")});

    auto pending = std::make_unique<PendingSignIn>();
    pending->completion = std::move(completion);
    // The new generation makes late answers for older sign-ins and refreshes drop or redo their
    // results.
    pending->generation = ++m_generation;
    pending->holder = new QObject(this);

    // Only this machine may answer: the listener takes no connection from
    // the network.
    auto *listener = new QOAuthHttpServerReplyHandler(QHostAddress(QHostAddress::LocalHost), 0, pending->holder);
    // m_pending is set before the listener is checked, so failSignIn finds it, calls the
    // completion and frees the holder.
    m_pending = std::move(pending);
    if (!listener->isListening()) {
        failSignIn({GoogleError::Kind::network, 0, QStringLiteral("no local port for the sign-in answer")});
        return;
    }
    listener->setCallbackText(loopbackPageText());

    auto *network = new QNetworkAccessManager(m_pending->holder);
    // Seconds to milliseconds: 30 becomes 30000.
    network->setTransferTimeout(static_cast<int>(m_configuration.requestTimeoutSeconds * 1000));
    auto *flow = new QOAuth2AuthorizationCodeFlow(network, m_pending->holder);
    m_pending->flow = flow;
    flow->setAuthorizationUrl(m_configuration.authorizationURL);
    flow->setAccessTokenUrl(m_configuration.tokenURL);
    flow->setClientIdentifier(m_configuration.clientID);
    flow->setClientIdentifierSharedKey(m_configuration.clientSecret);
    flow->setScope(scopes.join(QLatin1Char(' ')));
    flow->setReplyHandler(listener);
    flow->setState(randomToken());

    // Qt 6.4 has no PKCE: the challenge goes with the authorization request,
    // the verifier with the token request. It also passes the code on as it
    // came in the redirect, still percent-encoded.
    const QString verifier = randomToken();
    // The authorization request gets the S256 challenge. The token request gets the verifier and
    // the code re-encoded once.
    flow->setModifyParametersFunction(
        [verifier](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant> *parameters) {
            if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
                parameters->replace(QStringLiteral("code_challenge"), codeChallenge(verifier));
                parameters->replace(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
            } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
                // Two layers: the flow's own encoding for the form, over the
                // encoding the code still had in the redirect.
                const QByteArray asSent = parameters->value(QStringLiteral("code")).toString().toUtf8();
                // Decodes both layers, then encodes once: "a%252Fb" becomes "a%2Fb", then "a/b",
                // and is sent as "a%2Fb".
                const QString code = QUrl::fromPercentEncoding(QUrl::fromPercentEncoding(asSent).toUtf8());
                parameters->replace(QStringLiteral("code"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
                parameters->replace(QStringLiteral("code_verifier"), verifier);
            }
        });

    QObject *holder = m_pending->holder;
    // A missing opener, or one that returns false, ends the sign-in as a network error.
    connect(flow, &QAbstractOAuth::authorizeWithBrowser, holder, [this](const QUrl &url) {
        if (!m_browser || !m_browser(url))
            failSignIn({GoogleError::Kind::network, 0, QStringLiteral("the web browser could not be opened")});
    });
    // Keeps the flow's remaining lifetime and counts it from the injected clock: 3600 s left by
    // the system clock gives now() + 3600. An invalid expiry gives now(), so the first authorize
    // refreshes the token.
    connect(flow, &QAbstractOAuth::granted, holder, [this, flow] {
        const QDateTime qtExpiry = flow->expirationAt();
        // The flow measures expiry by the system clock; move it to ours.
        const QDateTime expiry =
            qtExpiry.isValid() ? now().addSecs(QDateTime::currentDateTimeUtc().secsTo(qtExpiry)) : now();
        tokensGranted(flow->token(), flow->refreshToken(), expiry);
    });
    connect(flow, &QAbstractOAuth2::error, holder,
            [this](const QString &error, const QString &description, const QUrl &) {
                failSignIn(
                    {GoogleError::Kind::http, 0,
                     QStringLiteral("Google refused the sign-in: ") + error +
                         (description.isEmpty() ? QString() : QStringLiteral(" (") + description + QLatin1Char(')'))});
            });
    connect(flow, &QAbstractOAuth::requestFailed, holder, [this](QAbstractOAuth::Error) {
        failSignIn({GoogleError::Kind::network, 0, QStringLiteral("the sign-in request failed")});
    });
    // The flow keeps quiet when the token request fails: watch it here.
    connect(network, &QNetworkAccessManager::finished, holder, [this](QNetworkReply *reply) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300)
            return;
        if (status != 0)
            failSignIn({GoogleError::Kind::http, status, QStringLiteral("the token request was refused")});
        else if (reply->error() == QNetworkReply::OperationCanceledError)
            failSignIn({GoogleError::Kind::timeout, 0, QStringLiteral("no answer to the token request")});
        else
            failSignIn(
                {GoogleError::Kind::network, 0, QStringLiteral("the token request failed: ") + reply->errorString()});
    });

    // Starts the flow, which then emits authorizeWithBrowser with the authorization URL.
    flow->grant();
}

// Runs on the flow's grant. Before the session is kept, the new access token must read an account
// with an id from the userinfo URL.
void GoogleOAuthSignInClient::tokensGranted(const QString &accessToken, const QString &refreshToken,
                                            const QDateTime &expiry)
{
    // The sign-in may already have been ended by a cancel, a sign-out or an error.
    if (!m_pending)
        return;
    if (accessToken.isEmpty()) {
        failSignIn({GoogleError::Kind::badReply, 0, QStringLiteral("no access token in the answer")});
        return;
    }
    const quint64 generation = m_pending->generation;
    QNetworkRequest request = GoogleApiRequest::jsonRequest(m_configuration.userinfoURL, accessToken);
    QPointer<GoogleOAuthSignInClient> self(this);
    GoogleApiRequest::send(
        m_network, request, QByteArrayLiteral("GET"), {}, m_configuration.requestTimeoutSeconds,
        [self, generation, accessToken, refreshToken, expiry](GoogleApiReply reply) {
            // The sign-in ended or was replaced while the account was being read.
            if (!self || !self->m_pending || self->m_pending->generation != generation)
                return;
            if (reply.error) {
                self->failSignIn({reply.error->kind, reply.error->httpStatus,
                                  QStringLiteral("the account could not be read: ") + reply.error->description()});
                return;
            }
            const GoogleUser user = userFromInfo(reply.body);
            if (user.userID.isEmpty()) {
                self->failSignIn({GoogleError::Kind::badReply, 0, QStringLiteral("the account has no id")});
                return;
            }
            // Without a refresh token the session is still kept, but only in memory: keepSession
            // does not write it to the store.
            if (refreshToken.isEmpty())
                qWarning("Google gave no refresh token: the sign-in lasts until its access token expires");
            // The session is kept before the completion runs, so the completion already sees
            // currentUser.
            self->keepSession(Session{accessToken, expiry, refreshToken, user});
            self->finishSignIn({user, std::nullopt});
        });
}

// Replaces the in-memory session. Only a session with a refresh token goes to the store. A failed
// write is only warned about, and only if no sign-in or sign-out came in meanwhile.
void GoogleOAuthSignInClient::keepSession(const Session &session)
{
    m_session = session;
    if (session.refreshToken.isEmpty())
        return;
    const quint64 generation = m_generation;
    QPointer<GoogleOAuthSignInClient> self(this);
    m_store->write(sessionSecret(session), [self, generation](bool stored, const QString &problem) {
        if (stored || !self || generation != self->m_generation)
            return;
        qWarning("No keyring to keep the Google sign-in (%s): it lasts until the app quits", qPrintable(problem));
    });
}

// Holds exactly the fields restorePreviousSignIn reads back. The access token and expiry stay out,
// so a restored session starts with a refresh.
QByteArray GoogleOAuthSignInClient::sessionSecret(const Session &session) const
{
    QJsonObject account{{QStringLiteral("id"), session.user.userID},
                        {QStringLiteral("email"), session.user.email},
                        {QStringLiteral("name"), session.user.name},
                        {QStringLiteral("picture"), session.user.pictureURL.toString()}};
    QJsonObject object{{QStringLiteral("refreshToken"), session.refreshToken}, {QStringLiteral("user"), account}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Does nothing when no sign-in is pending, so the several signals of one failed flow complete it
// only once.
void GoogleOAuthSignInClient::finishSignIn(GoogleSignInResult result)
{
    if (!m_pending)
        return;
    // Taken out first: the completion may start the next sign-in.
    std::unique_ptr<PendingSignIn> pending = std::move(m_pending);
    auto completion = std::move(pending->completion);
    // Freeing the pending sign-in schedules its holder for deletion before the completion runs.
    pending.reset();
    if (completion)
        completion(std::move(result));
}

// Cancellations are expected and are not logged.
void GoogleOAuthSignInClient::failSignIn(GoogleError error)
{
    if (!m_pending)
        return;
    if (error.kind != GoogleError::Kind::cancelled)
        qWarning("Google sign-in failed: %s", qPrintable(error.description()));
    finishSignIn({std::nullopt, std::move(error)});
}

// The generation is incremented first, so store, userinfo and refresh answers for the old account
// drop or redo their results. Then any pending sign-in ends as cancelled, and both the memory and
// the store are cleared.
void GoogleOAuthSignInClient::signOut()
{
    ++m_generation;
    failSignIn({GoogleError::Kind::cancelled, 0, QStringLiteral("signed out")});
    m_session.reset();
    m_store->remove();
}

// Clears the token only when it is the current one, so an older token's rejection leaves a newer
// token in place. The next authorize then refreshes.
void GoogleOAuthSignInClient::invalidateAccessToken(const QString &accessToken)
{
    if (m_session && !accessToken.isEmpty() && m_session->accessToken == accessToken) {
        m_session->accessToken.clear();
        m_session->expiry = {};
    }
}

// Answers at once when the client is signed out, when the token is still fresh, or when there is
// no refresh token. Otherwise it queues the caller behind one refresh request.
void GoogleOAuthSignInClient::authorize(std::function<void(GoogleAuthorization)> completion)
{
    if (!m_session) {
        if (completion)
            completion({{}, GoogleError{GoogleError::Kind::notSignedIn, 0, QStringLiteral("not signed in to Google")}});
        return;
    }
    // Reused only with more than refreshMarginSeconds left: 61 s left uses the token, 60 s
    // refreshes it.
    if (!m_session->accessToken.isEmpty() && m_session->expiry.isValid() &&
        now().secsTo(m_session->expiry) > refreshMarginSeconds) {
        if (completion)
            completion({m_session->accessToken, std::nullopt});
        return;
    }
    if (m_session->refreshToken.isEmpty()) {
        if (completion)
            completion({{},
                        GoogleError{GoogleError::Kind::notSignedIn, 0,
                                    QStringLiteral("the Google sign-in has expired: sign in again")}});
        return;
    }
    // While a refresh is running, later callers only join the queue and no second request goes
    // out.
    m_waitingForToken.push_back(std::move(completion));
    if (m_refreshing)
        return;
    m_refreshing = true;

    QNetworkRequest request(m_configuration.tokenURL);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QList<std::pair<QString, QString>> fields{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                              {QStringLiteral("refresh_token"), m_session->refreshToken},
                                              {QStringLiteral("client_id"), m_configuration.clientID}};
    // The client secret is sent only when the configuration has one.
    if (!m_configuration.clientSecret.isEmpty())
        fields.append({QStringLiteral("client_secret"), m_configuration.clientSecret});
    const quint64 generation = m_generation;
    QPointer<GoogleOAuthSignInClient> self(this);
    GoogleApiRequest::send(
        m_network, request, QByteArrayLiteral("POST"), formBody(fields), m_configuration.requestTimeoutSeconds,
        [self, generation](GoogleApiReply reply) {
            if (!self)
                return;
            if (reply.error) {
                GoogleError error = *reply.error;
                // invalid_grant means the refresh token is no longer accepted, so the error
                // becomes notSignedIn rather than a passing failure.
                if (reply.body.value(QStringLiteral("error")).toString() == QLatin1String("invalid_grant")) {
                    error.kind = GoogleError::Kind::notSignedIn;
                    error.message =
                        QStringLiteral("Google no longer accepts the saved sign-in: sign out and sign in again");
                } else {
                    error.message = QStringLiteral("the access token could not be renewed: ") + error.message;
                }
                self->finishRefresh({{}, error}, generation);
                return;
            }
            const QString accessToken = reply.body.value(QStringLiteral("access_token")).toString();
            if (accessToken.isEmpty()) {
                self->finishRefresh({{},
                                     GoogleError{GoogleError::Kind::badReply, reply.httpStatus,
                                                 QStringLiteral("no access token in the renewal")}},
                                    generation);
                return;
            }
            // The session is updated only for the account that asked. finishRefresh handles a
            // generation change by asking again.
            if (self->m_session && generation == self->m_generation) {
                // A missing expires_in counts as 0, so the expiry is now and the next authorize
                // refreshes again.
                const int expiresIn = reply.body.value(QStringLiteral("expires_in")).toInt(0);
                self->m_session->accessToken = accessToken;
                self->m_session->expiry = self->now().addSecs(expiresIn);
                const QString rotated = reply.body.value(QStringLiteral("refresh_token")).toString();
                // A new refresh token from the service replaces the old one and is written to the
                // store.
                if (!rotated.isEmpty() && rotated != self->m_session->refreshToken) {
                    self->m_session->refreshToken = rotated;
                    self->keepSession(*self->m_session);
                }
            }
            self->finishRefresh({accessToken, std::nullopt}, generation);
        });
}

// The flag is cleared and the queue taken before any completion runs, so a completion that calls
// authorize starts a fresh round.
void GoogleOAuthSignInClient::finishRefresh(GoogleAuthorization authorization, quint64 generation)
{
    m_refreshing = false;
    auto waiting = std::move(m_waitingForToken);
    m_waitingForToken.clear();
    // For a changed generation, each waiting caller goes through authorize again and gets the
    // current session's answer, or notSignedIn.
    if (generation != m_generation) {
        // The account changed meanwhile: ask again for the one there is now.
        for (auto &completion : waiting)
            authorize(std::move(completion));
        return;
    }
    if (authorization.error)
        qWarning("Google authorization failed: %s", qPrintable(authorization.error->description()));
    for (auto &completion : waiting)
        if (completion)
            completion(authorization);
}
