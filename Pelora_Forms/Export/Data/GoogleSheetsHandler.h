#pragma once

#include "GoogleApiRequest.h"
#include "GoogleError.h"
#include "GoogleSignInConfiguration.h"
#include "GoogleSignedInState.h"
#include "GoogleUser.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QNetworkAccessManager;

// The app's one Google account and its Sheets requests: a filled form
// becomes one row of the template's sheet in the spreadsheet "Pelora Forms"
// (its id kept under the setting "SpreadSheet").
//
// Main thread only. Every operation returns at once; its completion runs
// exactly once, on the main thread: before the operation returns only where
// it needs no request (checkSpreadsheet without a stored id,
// createSpreadsheetIfNeeded with one), otherwise after the answer, a failure
// or the time-out. Every answer and error is printed to the console.
class GoogleSheetsHandler {
public:
    using Completion = std::function<void(std::optional<GoogleError>)>;
    using AuthHandler = std::function<void(const std::optional<GoogleUser> &)>;

    static GoogleSheetsHandler &shared();

    // Called with the user after a sign-in, with none after a sign-out
    // (not on the restore at start-up). One at a time: the last set wins.
    const AuthHandler &authHandler() const { return m_authHandler; }
    void setAuthHandler(AuthHandler handler) { m_authHandler = std::move(handler); }

    const std::optional<GoogleUser> &googleUser() const { return m_googleUser; }
    void setGoogleUser(const std::optional<GoogleUser> &user);
    // Follows the user: signed in exactly while there is one.
    GoogleSignedInState signedInState() const
    {
        return m_googleUser ? GoogleSignedInState::signedIn : GoogleSignedInState::signedOut;
    }

    // The settings of the shared sign-in client (OAuth client, endpoints).
    GoogleSignInConfiguration signInConfig() const;
    // The Sheets access asked for: spreadsheets, then drive.file.
    static QStringList scopes();
    // What the sign-in asks for: scopes() and the account's name and picture.
    static QStringList signInScopes();
    // None when signIn can work, else why not, in words for the user.
    std::optional<QString> signInUnavailableReason() const;

    // Interactive sign-in; completion (no error) after a successful one only.
    void signIn(Completion completion);
    void signOut();
    void createSpreadsheetIfNeeded(Completion completion);
    // True when the stored spreadsheet could be read. Its id is forgotten
    // only when Google says it is gone (404) or not this account's (403);
    // after any other failure the id stays and the answer is false.
    void checkSpreadsheet(std::function<void(bool)> completion);
    void addSheet(const QString &title, Completion completion);
    // range: A1 notation, e.g. GoogleSheetsRange::quotedSheetTitle(title).
    // Each value is read as if typed (GoogleSheetsRange::userEnteredText).
    void appendRow(const QString &range, const QStringList &values, Completion completion);
    // The same with the cells as Sheets is to read them: texts as typed
    // (a leading ' keeps one as text), numbers as numbers.
    void appendCells(const QString &range, const QJsonArray &cells, Completion completion);
    // Row 1 of the sheet as it stands, "" for an empty cell, without the
    // empty cells at its end; none with the error when it cannot be read.
    void readHeaderRow(const QString &sheet,
                       std::function<void(std::optional<QStringList>, std::optional<GoogleError>)> completion);
    // Writes values into row 1 from column A on, raw, and leaves every other
    // cell as it is: a header that only ever grows at its end.
    void extendHeaderRow(const QString &sheet, const QStringList &values, Completion completion);
    // Clears row 1 of the sheet, then writes values there (raw text).
    void writeHeaderRow(const QString &sheet, const QStringList &values, Completion completion);
    // Empties A1:Z1, or further right when `columns` is more than 26.
    void clearHeaderRow(const QString &sheet, Completion completion)
    {
        clearHeaderRow(sheet, 26, std::move(completion));
    }
    void clearHeaderRow(const QString &sheet, int columns, Completion completion);

    static QString spreadsheetTitle() { return QStringLiteral("Pelora Forms"); }

private:
    GoogleSheetsHandler() = default;

    QNetworkAccessManager *network();
    // Sends one authorised Sheets request; one retry with a fresh token
    // when the service refuses the token.
    void send(const QByteArray &verb, const QUrl &url, const std::optional<QJsonObject> &body,
              std::function<void(GoogleApiReply)> done, bool retried = false);
    QUrl sheetsURL(const QString &spreadsheetId, const QString &suffix,
                   const QList<std::pair<QString, QString>> &query = {}) const;
    // Writes one row of values into the header range, raw.
    void writeHeaderValues(const QString &operation, const QString &sheet, int width, const QStringList &values,
                           Completion completion);
    // The reply handler of the operations that only pass the error on.
    static void report(const QString &operation, const GoogleApiReply &reply, const Completion &completion);
    // Completes on a later turn of the main loop.
    static void later(std::function<void()> task);

    AuthHandler m_authHandler;
    std::optional<GoogleUser> m_googleUser;
    QPointer<QNetworkAccessManager> m_network;
};
