#pragma once

#include "FakeBrowser.h"
#include "FakeGoogleServer.h"
#include "GoogleOAuthSignInClient.h"
#include "GoogleSheetsHandler.h"
#include "GoogleSignInClient.h"
#include "InMemoryGoogleTokenStore.h"
#include "MainScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <memory>

// The app's Google sign-in wired to a fake Google on 127.0.0.1: a fake
// server, an in-memory keyring, a browser that agrees at once, the shared
// client and handler reset. The test clock runs while it lives.
class GoogleTestSession {
public:
    explicit GoogleTestSession(double requestTimeoutSeconds = 5.0)
        : store(std::make_shared<InMemoryGoogleTokenStore>()),
          client(std::make_shared<GoogleOAuthSignInClient>(server.configuration(requestTimeoutSeconds), store))
    {
        MainScheduler::useTestClock(true);
        client->setBrowserOpener([this](const QUrl &url) { return browser.open(url); });
        client->setClock([this] { return now; });
        GoogleSignInClient::setShared(client);
        GoogleSheetsHandler::shared().setGoogleUser(std::nullopt);
        GoogleSheetsHandler::shared().setAuthHandler(nullptr);
    }
    ~GoogleTestSession()
    {
        GoogleSheetsHandler::shared().setGoogleUser(std::nullopt);
        GoogleSheetsHandler::shared().setAuthHandler(nullptr);
        GoogleSignInClient::setShared(nullptr);
        MainScheduler::useTestClock(false);
    }
    GoogleTestSession(const GoogleTestSession &) = delete;
    GoogleTestSession &operator=(const GoogleTestSession &) = delete;

    // The secret a previous run left in the keyring.
    QByteArray storedSecret() const
    {
        const QJsonObject user{{QStringLiteral("id"), server.userID},
                               {QStringLiteral("email"), server.email},
                               {QStringLiteral("name"), server.name},
                               {QStringLiteral("picture"), server.url(server.pictureURLPath()).toString()}};
        return QJsonDocument(
                   QJsonObject{{QStringLiteral("refreshToken"), server.refreshToken}, {QStringLiteral("user"), user}})
            .toJson(QJsonDocument::Compact);
    }

    // Signed in as a start-up restore leaves it: the account known, no
    // access token yet.
    void restoreSignedIn()
    {
        store->setSecret(storedSecret());
        client->restorePreviousSignIn(
            [](std::optional<GoogleUser> user) { GoogleSheetsHandler::shared().setGoogleUser(user); });
    }

    // Runs the loop until done() or a few seconds have passed (local
    // sockets answer in milliseconds). It wakes on events, not on a poll.
    template <typename Predicate> static bool waitFor(Predicate done)
    {
        QElapsedTimer clock;
        clock.start();
        QTimer wakeUp;
        wakeUp.start(50);
        while (!done()) {
            if (clock.elapsed() > 5000)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return true;
    }

    FakeGoogleServer server;
    FakeBrowser browser;
    std::shared_ptr<InMemoryGoogleTokenStore> store;
    std::shared_ptr<GoogleOAuthSignInClient> client;
    QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);
};
