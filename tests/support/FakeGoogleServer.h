#pragma once

#include "FakeHttpServer.h"
#include "GoogleSignInConfiguration.h"

#include <QSet>
#include <QStringList>

#include <deque>
#include <memory>

// Google's sign-in, account and Sheets v4 endpoints on 127.0.0.1, enough of
// them to run the app's sign-in and export against: the authorization page
// (it answers at once, as if the user agreed), the token endpoint with PKCE
// checks, the account's details and picture, and spreadsheets kept in
// memory. Requests are recorded; any route can be made to fail or hang.
class FakeGoogleServer {
public:
    enum class Route {
        Authorization,
        Token,
        UserInfo,
        Picture,
        Create,
        Get,
        AddSheet,
        ValuesBatchUpdate,
        ValuesGet,
        Append,
        Unknown
    };

    struct Spreadsheet {
        QString id;
        QString title;
        QStringList sheets;
        // sheet title → rows from row 1, each cell as the sheet shows it: an
        // appended text without its leading ', a number written plainly.
        QMap<QString, QList<QStringList>> rows;
    };

    FakeGoogleServer();
    ~FakeGoogleServer();

    FakeHttpServer &http() { return *m_http; }
    QUrl url(const QString &path) const { return m_http->url(path); }
    // Settings that point every endpoint here.
    GoogleSignInConfiguration configuration(double requestTimeoutSeconds = 5.0) const;

    // The OAuth client and account the server knows.
    QString clientID = QStringLiteral("1234-fake.apps.googleusercontent.com");
    QString clientSecret = QStringLiteral("GOCSPX-fake-client-secret");
    // Holds '/' and '+' so that every layer of its encoding shows.
    QString authorizationCode = QStringLiteral("4/0AfJohX+code/with=chars");
    QString refreshToken = QStringLiteral("1//0refresh-token-SECRET");
    QString userID = QStringLiteral("108234567890");
    QString email = QStringLiteral("ada@example.com");
    QString name = QStringLiteral("Ada Lovelace");
    int expiresIn = 3599;

    // What the last authorization request carried.
    QString lastState;
    QString lastCodeChallenge;
    QString lastRedirectURI;
    QStringList lastScopes;
    // Access tokens handed out, in order; the valid ones answer Sheets.
    QStringList issuedAccessTokens;
    QSet<QString> validAccessTokens;
    QString pictureURLPath() const { return QStringLiteral("/a/ada-picture=s96-c"); }

    // Spreadsheets; those in foreign belong to another account (403).
    QMap<QString, Spreadsheet> spreadsheets;
    QSet<QString> foreign;
    QString addSpreadsheet(const QString &title, const QStringList &sheets = {QStringLiteral("Sheet1")});

    // The next `times` requests of the route get this status (with a Google
    // error body), or no answer at all.
    void failNext(Route route, int status, int times = 1);
    void holdNext(Route route, int times = 1);

    Route routeOf(const FakeHttpRequest &request) const;
    QList<FakeHttpRequest> requests(Route route) const;
    // The Sheets routes in the order they were asked for.
    QList<Route> sheetsRoutes() const;

    // Splits "'T''s'!A1:AE1" into the title and the first/last column (1 =
    // A; 0 when the range names no cells). False when it can't be parsed.
    static bool parseRange(const QString &range, QString *title, int *firstColumn, int *lastColumn);
    static int columnNumber(const QString &letters);

private:
    FakeHttpResponse handle(const FakeHttpRequest &request);
    FakeHttpResponse authorize(const FakeHttpRequest &request);
    FakeHttpResponse token(const FakeHttpRequest &request);
    FakeHttpResponse sheets(Route route, const FakeHttpRequest &request);
    QString issueAccessToken();

    std::unique_ptr<FakeHttpServer> m_http;
    QMap<Route, std::deque<int>> m_failures; // status, or 0 for "hold"
    int m_nextId = 1;
};
