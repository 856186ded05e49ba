/*
 * Owns the signed-in Google account and sends every Sheets request for it. Each operation reads
 * the stored spreadsheet id, builds a URL with sheetsURL and goes through send. send refuses
 * without a user, gets a token from the shared sign-in client, sends the JSON request, and retries
 * once with a fresh token on a 401. Errors found before any request are passed on through later,
 * so their completion still runs on a later turn of the main loop. Most replies go through report,
 * which logs them and passes only the error on.
 */
#include "GoogleSheetsHandler.h"

#include "ConsoleLog.h"
#include "GoogleSheetsRange.h"
#include "GoogleSignInClient.h"
#include "UserDefaultHandler.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QUrlQuery>

#include <memory>

namespace {

// The error for operations that need a stored spreadsheet id. Its status is 0 because no request
// was sent.
GoogleError noSpreadsheetError()
{
    return {GoogleError::Kind::badReply, 0, QStringLiteral("no spreadsheet stored")};
}

// Logs either the error's description or the reply body as compact JSON.
void printReply(const QString &operation, const GoogleApiReply &reply)
{
    if (reply.error)
        ConsoleLog::debug(operation + QStringLiteral(" error: ") + reply.error->description());
    else
        ConsoleLog::debug(operation + QStringLiteral(" reply: ") +
                          QString::fromUtf8(QJsonDocument(reply.body).toJson(QJsonDocument::Compact)));
}

// Wraps the values as one row inside an outer array, [[v1, v2, …]], the shape a "values" field has
// with majorDimension ROWS.
QJsonArray oneRow(const QStringList &values)
{
    QJsonArray row;
    for (const QString &value : values)
        row.append(value);
    return QJsonArray{row};
}

} // namespace

// A function-local static, created on the first call. The private constructor makes it the only
// instance.
GoogleSheetsHandler &GoogleSheetsHandler::shared()
{
    static GoogleSheetsHandler instance;
    return instance;
}

void GoogleSheetsHandler::setGoogleUser(const std::optional<GoogleUser> &user)
{
    m_googleUser = user;
}

GoogleSignInConfiguration GoogleSheetsHandler::signInConfig() const
{
    return GoogleSignInClient::shared()->configuration();
}

QStringList GoogleSheetsHandler::scopes()
{
    return {QStringLiteral("https://www.googleapis.com/auth/spreadsheets"),
            QStringLiteral("https://www.googleapis.com/auth/drive.file")};
}

QStringList GoogleSheetsHandler::signInScopes()
{
    return scopes() + QStringList{QStringLiteral("openid"), QStringLiteral("email"), QStringLiteral("profile")};
}

std::optional<QString> GoogleSheetsHandler::signInUnavailableReason() const
{
    return GoogleSignInClient::shared()->unavailableReason();
}

// Captures this, which is the shared instance living for the whole program.
void GoogleSheetsHandler::signIn(Completion completion)
{
    GoogleSignInClient::shared()->signIn(signInScopes(), [this, completion](GoogleSignInResult result) {
        // A failed or cancelled sign-in changes nothing and calls nothing;
        // the client has said why.
        if (!result.user)
            return;
        ConsoleLog::debug(QStringLiteral("Signed in to Google"));
        setGoogleUser(result.user);
        // Calls a copy of the handler, so a handler that calls setAuthHandler does not destroy the
        // function while it runs.
        if (AuthHandler handler = m_authHandler)
            handler(m_googleUser);
        if (completion)
            completion(std::nullopt);
    });
}

// Clears the user and tells the auth handler with no user; there is no completion to call.
void GoogleSheetsHandler::signOut()
{
    GoogleSignInClient::shared()->signOut();
    setGoogleUser(std::nullopt);
    if (AuthHandler handler = m_authHandler)
        handler(m_googleUser);
}

// Created on first use and parented to the application object, which then owns it. If it is ever
// deleted, the QPointer turns null and the next call makes a new one.
QNetworkAccessManager *GoogleSheetsHandler::network()
{
    if (!m_network)
        m_network = new QNetworkAccessManager(QCoreApplication::instance());
    return m_network;
}

// A queued call on the application object runs the task on a later event-loop turn in that
// object's thread. Without an application the task runs at once.
void GoogleSheetsHandler::later(std::function<void()> task)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
    else
        task();
}

// Trailing slashes of the configured path are dropped first, so the path "/base/" with id X and
// suffix ":batchUpdate" gives "/base/v4/spreadsheets/X:batchUpdate". A null id leaves out the id
// segment, which the spreadsheet creation uses. The path is already encoded, hence TolerantMode.
// An empty query list keeps the configured URL's query.
QUrl GoogleSheetsHandler::sheetsURL(const QString &spreadsheetId, const QString &suffix,
                                    const QList<std::pair<QString, QString>> &query) const
{
    QUrl url = signInConfig().sheetsURL;
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    path += QStringLiteral("/v4/spreadsheets");
    if (!spreadsheetId.isNull())
        path += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(spreadsheetId));
    path += suffix;
    url.setPath(path, QUrl::TolerantMode);
    if (!query.isEmpty()) {
        QUrlQuery items;
        for (const auto &[key, value] : query)
            items.addQueryItem(key, value);
        url.setQuery(items);
    }
    return url;
}

void GoogleSheetsHandler::send(const QByteArray &verb, const QUrl &url, const std::optional<QJsonObject> &body,
                               std::function<void(GoogleApiReply)> done, bool retried)
{
    // Without a user no request is made, and the notSignedIn error arrives on a later loop turn.
    if (!m_googleUser) {
        later([done] {
            done({0, {}, GoogleError{GoogleError::Kind::notSignedIn, 0, QStringLiteral("not signed in to Google")}});
        });
        return;
    }
    std::shared_ptr<GoogleSignInClient> client = GoogleSignInClient::shared();
    const double timeout = client->configuration().requestTimeoutSeconds;
    // The body is serialised once for this attempt; a request without a body sends empty data.
    const QByteArray data = body ? QJsonDocument(*body).toJson(QJsonDocument::Compact) : QByteArray();
    // The client may answer at once; the caller must still get its answer
    // after the operation has returned.
    auto returned = std::make_shared<bool>(false);
    client->authorize(
        [this, client, verb, url, body, data, timeout, done, retried, returned](GoogleAuthorization auth) {
            if (auth.error) {
                GoogleApiReply failure{0, {}, auth.error};
                // If authorize called back before send returned, the failure is deferred with
                // later. Otherwise it is delivered directly, since the caller has already seen
                // send return.
                if (*returned)
                    done(failure);
                else
                    later([done, failure] { done(failure); });
                return;
            }
            const QString token = auth.accessToken;
            GoogleApiRequest::send(network(), GoogleApiRequest::jsonRequest(url, token), verb, data, timeout,
                                   [this, client, verb, url, body, done, retried, token](GoogleApiReply reply) {
                                       // Only the first 401 triggers a retry. The refused token is
                                       // invalidated so authorize hands out a new one, and the
                                       // retried send passes any second 401 straight to done.
                                       if (reply.httpStatus == 401 && !retried) {
                                           client->invalidateAccessToken(token);
                                           send(verb, url, body, done, true);
                                           return;
                                       }
                                       done(std::move(reply));
                                   });
        });
    *returned = true;
}

// Logs every reply and warns on failure, then calls completion with the error or with none.
void GoogleSheetsHandler::report(const QString &operation, const GoogleApiReply &reply, const Completion &completion)
{
    printReply(operation, reply);
    if (reply.error)
        qWarning("Google Sheets %s failed: %s", qPrintable(operation), qPrintable(reply.error->description()));
    if (completion)
        completion(reply.error);
}

void GoogleSheetsHandler::checkSpreadsheet(std::function<void(bool)> completion)
{
    const std::optional<QString> id = UserDefaultHandler::shared().spreadsheetId();
    // Without a stored id the answer is false, given before checkSpreadsheet returns.
    if (!id) {
        if (completion)
            completion(false);
        return;
    }
    if (id->isEmpty()) {
        // Left by a failed creation: no spreadsheet has it.
        UserDefaultHandler::shared().setSpreadsheetId(std::nullopt);
        if (completion)
            completion(false);
        return;
    }
    const QString storedId = *id;
    // Asks only for the spreadsheetId field, so a successful check returns a minimal body.
    send("GET", sheetsURL(storedId, {}, {{QStringLiteral("fields"), QStringLiteral("spreadsheetId")}}), std::nullopt,
         [storedId, completion](GoogleApiReply reply) {
             printReply(QStringLiteral("checkSpreadsheet"), reply);
             if (!reply.error) {
                 if (completion)
                     completion(true);
                 return;
             }
             // Only HTTP 404 and 403 mean the spreadsheet is gone. Time-outs, other statuses and
             // auth errors leave the id stored.
             const bool gone = reply.error->kind == GoogleError::Kind::http &&
                               (reply.error->httpStatus == 404 || reply.error->httpStatus == 403);
             if (gone) {
                 qWarning("The spreadsheet \"%s\" can't be read (%s): a new one will be made", qPrintable(storedId),
                          qPrintable(reply.error->description()));
                 // Forgets the id only if it is still the one that was checked, so an id stored in
                 // the meantime survives.
                 if (UserDefaultHandler::shared().spreadsheetId() == storedId)
                     UserDefaultHandler::shared().setSpreadsheetId(std::nullopt);
             } else {
                 qWarning("The spreadsheet could not be checked (%s); it is kept",
                          qPrintable(reply.error->description()));
             }
             if (completion)
                 completion(false);
         });
}

void GoogleSheetsHandler::createSpreadsheetIfNeeded(Completion completion)
{
    // Any stored id counts as an existing spreadsheet, and success is reported before this
    // function returns.
    if (UserDefaultHandler::shared().spreadsheetId()) {
        if (completion)
            completion(std::nullopt);
        return;
    }
    const QJsonObject body{{QStringLiteral("properties"), QJsonObject{{QStringLiteral("title"), spreadsheetTitle()}}}};
    send("POST", sheetsURL(QString(), {}), body, [completion](GoogleApiReply reply) {
        const QString id = reply.body.value(QStringLiteral("spreadsheetId")).toString();
        // A success reply without an id is turned into a badReply error that keeps the HTTP
        // status, so nothing empty is stored.
        if (!reply.error && id.isEmpty())
            reply.error = GoogleError{GoogleError::Kind::badReply, reply.httpStatus,
                                      QStringLiteral("the new spreadsheet has no id")};
        // A failed creation stores nothing: the next export tries again.
        if (!reply.error)
            UserDefaultHandler::shared().setSpreadsheetId(id);
        report(QStringLiteral("createSpreadsheet"), reply, completion);
    });
}

void GoogleSheetsHandler::addSheet(const QString &title, Completion completion)
{
    const std::optional<QString> id = UserDefaultHandler::shared().spreadsheetId();
    if (!id || id->isEmpty()) {
        later([completion] { report(QStringLiteral("addSheet"), {0, {}, noSpreadsheetError()}, completion); });
        return;
    }
    // One batchUpdate carrying a single addSheet request with the sheet's title.
    const QJsonObject addSheet{
        {QStringLiteral("addSheet"),
         QJsonObject{{QStringLiteral("properties"), QJsonObject{{QStringLiteral("title"), title}}}}}};
    const QJsonObject body{{QStringLiteral("requests"), QJsonArray{addSheet}}};
    send("POST", sheetsURL(*id, QStringLiteral(":batchUpdate")), body,
         [completion](GoogleApiReply reply) { report(QStringLiteral("addSheet"), reply, completion); });
}

void GoogleSheetsHandler::clearHeaderRow(const QString &sheet, int columns, Completion completion)
{
    // The width is at least 26: 10 columns clear A1:Z1 and 30 clear A1:AD1. The row is filled with
    // that many empty strings.
    const int width = qMax(26, columns);
    writeHeaderValues(QStringLiteral("clearHeaderRow"), sheet, width, QStringList(width, QString()),
                      std::move(completion));
}

void GoogleSheetsHandler::writeHeaderValues(const QString &operation, const QString &sheet, int width,
                                            const QStringList &values, Completion completion)
{
    const std::optional<QString> id = UserDefaultHandler::shared().spreadsheetId();
    if (!id || id->isEmpty()) {
        later([operation, completion] { report(operation, {0, {}, noSpreadsheetError()}, completion); });
        return;
    }
    const QJsonObject range{{QStringLiteral("range"), GoogleSheetsRange::headerRange(sheet, width)},
                            {QStringLiteral("majorDimension"), QStringLiteral("ROWS")},
                            {QStringLiteral("values"), oneRow(values)}};
    // RAW stores each header title as literal text; Sheets does not parse it as a number, date or
    // formula.
    const QJsonObject body{{QStringLiteral("valueInputOption"), QStringLiteral("RAW")},
                           {QStringLiteral("data"), QJsonArray{range}}};
    send("POST", sheetsURL(*id, QStringLiteral("/values:batchUpdate")), body,
         [operation, completion](GoogleApiReply reply) { report(operation, reply, completion); });
}

void GoogleSheetsHandler::writeHeaderRow(const QString &sheet, const QStringList &values, Completion completion)
{
    // The range grows with the header, so a long template keeps its titles.
    const int width = qMax(26, static_cast<int>(values.size()));
    // The write runs whatever the clear's result, and only the write's result reaches completion.
    // Both use the same width, so the written range is exactly the cleared one.
    clearHeaderRow(sheet, width, [this, sheet, values, width, completion](std::optional<GoogleError>) {
        writeHeaderValues(QStringLiteral("writeHeaderRow"), sheet, width, values, completion);
    });
}

void GoogleSheetsHandler::extendHeaderRow(const QString &sheet, const QStringList &values, Completion completion)
{
    // The range is as wide as the values, with at least 1 column, so 3 titles write A1:C1 and
    // leave every cell further right untouched.
    writeHeaderValues(QStringLiteral("extendHeaderRow"), sheet, qMax(1, static_cast<int>(values.size())), values,
                      std::move(completion));
}

void GoogleSheetsHandler::readHeaderRow(
    const QString &sheet, std::function<void(std::optional<QStringList>, std::optional<GoogleError>)> completion)
{
    const std::optional<QString> id = UserDefaultHandler::shared().spreadsheetId();
    // An empty sheet title is refused too, since it cannot form a range.
    if (!id || id->isEmpty() || sheet.isEmpty()) {
        later([completion] {
            const GoogleError error = noSpreadsheetError();
            printReply(QStringLiteral("readHeaderRow"), {0, {}, error});
            if (completion)
                completion(std::nullopt, error);
        });
        return;
    }
    // For a sheet named Bob's the range is 'Bob''s'!1:1, percent-encoded into the path.
    const QString range = GoogleSheetsRange::quotedSheetTitle(sheet) + QStringLiteral("!1:1");
    const QString suffix = QStringLiteral("/values/") + QString::fromLatin1(QUrl::toPercentEncoding(range));
    send("GET", sheetsURL(*id, suffix, {{QStringLiteral("majorDimension"), QStringLiteral("ROWS")}}), std::nullopt,
         [completion](GoogleApiReply reply) {
             printReply(QStringLiteral("readHeaderRow"), reply);
             if (reply.error) {
                 qWarning("Google Sheets readHeaderRow failed: %s", qPrintable(reply.error->description()));
                 if (completion)
                     completion(std::nullopt, reply.error);
                 return;
             }
             // A sheet without a header has no values at all.
             QStringList header;
             const QJsonValue values = reply.body.value(QStringLiteral("values"));
             // A missing "values" field yields an empty array, and at(0) on it is undefined, so an
             // empty sheet gives an empty header rather than an error.
             for (const QJsonValue &cell : values.toArray().at(0).toArray())
                 header.append(cell.isDouble() ? QString::number(cell.toDouble(), 'g', 15) : cell.toString());
             if (completion)
                 completion(header, std::nullopt);
         });
}

void GoogleSheetsHandler::appendRow(const QString &range, const QStringList &values, Completion completion)
{
    QJsonArray cells;
    // Each plain value is prepared by userEnteredText so that it is read as if typed, then sent
    // through appendCells.
    for (const QString &value : values)
        cells.append(GoogleSheetsRange::userEnteredText(value));
    appendCells(range, cells, std::move(completion));
}

void GoogleSheetsHandler::appendCells(const QString &range, const QJsonArray &cells, Completion completion)
{
    const std::optional<QString> id = UserDefaultHandler::shared().spreadsheetId();
    if (!id || id->isEmpty()) {
        later([completion] { report(QStringLiteral("appendRow"), {0, {}, noSpreadsheetError()}, completion); });
        return;
    }
    if (range.isEmpty()) {
        later([completion] {
            report(QStringLiteral("appendRow"),
                   {0, {}, GoogleError{GoogleError::Kind::badReply, 0, QStringLiteral("no sheet named")}}, completion);
        });
        return;
    }
    // The cells form the single row of "values". USER_ENTERED makes Sheets parse numbers and
    // dates, which is why texts carry a leading apostrophe.
    const QJsonObject body{{QStringLiteral("range"), range},
                           {QStringLiteral("majorDimension"), QStringLiteral("ROWS")},
                           {QStringLiteral("values"), QJsonArray{cells}}};
    const QString suffix =
        QStringLiteral("/values/") + QString::fromLatin1(QUrl::toPercentEncoding(range)) + QStringLiteral(":append");
    send("POST", sheetsURL(*id, suffix, {{QStringLiteral("valueInputOption"), QStringLiteral("USER_ENTERED")}}), body,
         [completion](GoogleApiReply reply) { report(QStringLiteral("appendRow"), reply, completion); });
}
