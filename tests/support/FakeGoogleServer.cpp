/*
 * Plays the OAuth authorization, token, userinfo, avatar picture and Sheets v4 endpoints on a
 * local FakeHttpServer, keeping spreadsheets, issued tokens and the last authorization's details
 * in members a test sets and reads. Every request goes through handle(), which classifies it with
 * routeOf(), first uses up any failure queued for that route, then dispatches to authorize(),
 * token(), the userinfo and picture answers, or sheets(). authorize() remembers state, challenge,
 * redirect URI and scopes, token() checks the code exchange against them and issues bearer tokens,
 * and userinfo and sheets() then require those tokens.
 */
#include "FakeGoogleServer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>

namespace {

// Wraps message in the nested error object Google APIs send, with status text picked from the
// code: 404, 403, 401 and 429 get their own names, 500 and above INTERNAL, and anything else, such
// as 400 or 409, INVALID_ARGUMENT.
FakeHttpResponse googleError(int status, const QString &message)
{
    const QString statusText = status == 404   ? QStringLiteral("NOT_FOUND")
                               : status == 403 ? QStringLiteral("PERMISSION_DENIED")
                               : status == 401 ? QStringLiteral("UNAUTHENTICATED")
                               : status == 429 ? QStringLiteral("RESOURCE_EXHAUSTED")
                               : status >= 500 ? QStringLiteral("INTERNAL")
                                               : QStringLiteral("INVALID_ARGUMENT");
    return FakeHttpResponse::json(status,
                                  {{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), status},
                                                                         {QStringLiteral("message"), message},
                                                                         {QStringLiteral("status"), statusText}}}});
}

// OAuth-style failure: always status 400 with a flat error and error_description, unlike
// googleError's nested object.
FakeHttpResponse oauthError(const QString &error, const QString &description)
{
    return FakeHttpResponse::json(
        400, {{QStringLiteral("error"), error}, {QStringLiteral("error_description"), description}});
}

QStringList firstRow(const QJsonObject &valueRange)
{
    QStringList row;
    // Reads only the first inner array of values; a missing or empty values gives an empty row,
    // and non-string cells become empty strings.
    for (const QJsonValue &value : valueRange.value(QStringLiteral("values")).toArray().at(0).toArray())
        row.append(value.toString());
    return row;
}

// A row as a user-entered append leaves it: a leading ' only marks text.
QStringList enteredRow(const QJsonObject &valueRange)
{
    QStringList row;
    for (const QJsonValue &value : valueRange.value(QStringLiteral("values")).toArray().at(0).toArray()) {
        // Numbers are printed with up to 15 significant digits, so 3 becomes "3" and 2.5 becomes
        // "2.5"; only one leading apostrophe is dropped, so "''x" keeps "'x".
        if (value.isDouble())
            row.append(QString::number(value.toDouble(), 'g', 15));
        else if (value.toString().startsWith(QLatin1Char('\'')))
            row.append(value.toString().mid(1));
        else
            row.append(value.toString());
    }
    return row;
}

} // namespace

// The owned server calls back into handle() for every request and goes away with this object.
FakeGoogleServer::FakeGoogleServer()
    : m_http(std::make_unique<FakeHttpServer>([this](const FakeHttpRequest &request) { return handle(request); }))
{
}

FakeGoogleServer::~FakeGoogleServer() = default;

// Points every endpoint of the client configuration at this server; the Sheets base is the root,
// so Sheets paths start with v4/spreadsheets as routeOf() expects.
GoogleSignInConfiguration FakeGoogleServer::configuration(double requestTimeoutSeconds) const
{
    GoogleSignInConfiguration config;
    config.clientID = clientID;
    config.clientSecret = clientSecret;
    config.authorizationURL = url(QStringLiteral("/o/oauth2/v2/auth"));
    config.tokenURL = url(QStringLiteral("/token"));
    config.userinfoURL = url(QStringLiteral("/v1/userinfo"));
    config.sheetsURL = url(QStringLiteral("/"));
    config.requestTimeoutSeconds = requestTimeoutSeconds;
    return config;
}

QString FakeGoogleServer::addSpreadsheet(const QString &title, const QStringList &sheets)
{
    Spreadsheet spreadsheet;
    // Ids carry a counter that grows with each call, so two spreadsheets of one title still get
    // distinct keys.
    spreadsheet.id = QStringLiteral("1Fake-Spreadsheet_%1").arg(m_nextId++);
    spreadsheet.title = title;
    spreadsheet.sheets = sheets;
    spreadsheets.insert(spreadsheet.id, spreadsheet);
    return spreadsheet.id;
}

void FakeGoogleServer::failNext(Route route, int status, int times)
{
    // Queues `times` copies of status for that route; handle() takes them in order, one per
    // request, and a count of zero or less queues nothing.
    for (int i = 0; i < times; ++i)
        m_failures[route].push_back(status);
}

void FakeGoogleServer::holdNext(Route route, int times)
{
    // handle() answers a queued status of 0 with a held response instead of an error.
    failNext(route, 0, times);
}

FakeGoogleServer::Route FakeGoogleServer::routeOf(const FakeHttpRequest &request) const
{
    const QString path = request.path;
    // Exact OAuth paths are matched first, then the picture prefix, then the Sheets shapes by
    // segment count and method.
    if (path == QLatin1String("/o/oauth2/v2/auth"))
        return Route::Authorization;
    if (path == QLatin1String("/token"))
        return Route::Token;
    if (path == QLatin1String("/v1/userinfo"))
        return Route::UserInfo;
    if (path.startsWith(QLatin1String("/a/")))
        return Route::Picture;
    const QStringList segments = request.pathSegments();
    if (segments.value(0) != QLatin1String("v4") || segments.value(1) != QLatin1String("spreadsheets"))
        return Route::Unknown;
    if (segments.size() == 2 && request.method == "POST")
        return Route::Create;
    // A GET on three segments is checked before the batchUpdate suffix, so a GET to
    // "ID:batchUpdate" counts as Get; AddSheet takes any other method.
    if (segments.size() == 3 && request.method == "GET")
        return Route::Get;
    if (segments.size() == 3 && segments[2].endsWith(QLatin1String(":batchUpdate")))
        return Route::AddSheet;
    if (segments.size() == 4 && segments[3] == QLatin1String("values:batchUpdate"))
        return Route::ValuesBatchUpdate;
    // For five segments, a GET is ValuesGet even if the range ends in ":append"; any other method
    // needs that suffix, as POST /v4/spreadsheets/ID/values/Sheet1!A1:append does for Append.
    if (segments.size() == 5 && segments[3] == QLatin1String("values") && request.method == "GET")
        return Route::ValuesGet;
    if (segments.size() == 5 && segments[3] == QLatin1String("values") &&
        segments[4].endsWith(QLatin1String(":append")))
        return Route::Append;
    return Route::Unknown;
}

QList<FakeHttpRequest> FakeGoogleServer::requests(Route route) const
{
    QList<FakeHttpRequest> found;
    for (const FakeHttpRequest &request : m_http->requests())
        if (routeOf(request) == route)
            found.append(request);
    return found;
}

QList<FakeGoogleServer::Route> FakeGoogleServer::sheetsRoutes() const
{
    QList<Route> routes;
    for (const FakeHttpRequest &request : m_http->requests()) {
        const Route route = routeOf(request);
        if (route == Route::Create || route == Route::Get || route == Route::AddSheet ||
            route == Route::ValuesBatchUpdate || route == Route::ValuesGet || route == Route::Append)
            routes.append(route);
    }
    return routes;
}

// Bijective base 26 with A as 1: "A" is 1, "Z" 26, "AA" 27, "AB" 28; empty letters give 0.
int FakeGoogleServer::columnNumber(const QString &letters)
{
    int number = 0;
    for (const QChar c : letters)
        number = number * 26 + (c.unicode() - u'A' + 1);
    return number;
}

// Splits an A1 range into sheet title and column numbers, or returns false. E.g. "'Bob''s'!B2:D2"
// gives title Bob's with columns 2 and 4; "Sheet1" alone gives columns 0 and 0.
bool FakeGoogleServer::parseRange(const QString &range, QString *title, int *firstColumn, int *lastColumn)
{
    QString rest;
    if (range.startsWith(QLatin1Char('\''))) {
        QString name;
        int i = 1;
        for (; i < range.size(); ++i) {
            if (range[i] == QLatin1Char('\'')) {
                // Inside quotes a doubled quote stands for one quote and does not end the title.
                if (i + 1 < range.size() && range[i + 1] == QLatin1Char('\'')) {
                    name += QLatin1Char('\'');
                    ++i;
                    continue;
                }
                break;
            }
            name += range[i];
        }
        if (i >= range.size())
            return false; // unterminated quote
        *title = name;
        // Whatever follows the closing quote must be empty or a cell part starting with '!', else
        // the pattern below fails, as for "'X'Y".
        rest = range.mid(i + 1);
    } else {
        const int bang = range.indexOf(QLatin1Char('!'));
        *title = bang < 0 ? range : range.left(bang);
        rest = bang < 0 ? QString() : range.mid(bang);
        // Unquoted titles may not hold what A1 notation uses itself.
        if (title->contains(QLatin1Char('\'')) || title->contains(QLatin1Char(':')))
            return false;
    }
    if (title->isEmpty())
        return false;
    *firstColumn = *lastColumn = 0;
    // A title-only range succeeds with columns 0, which values:batchUpdate then rejects.
    if (rest.isEmpty())
        return true;
    // Column letters may be absent, as in "!1:2", giving column 0; without a second part, or with
    // one lacking letters, the last column equals the first.
    static const QRegularExpression cells(QStringLiteral("^!([A-Z]*)(\\d+)(:([A-Z]*)(\\d+))?$"));
    const QRegularExpressionMatch match = cells.match(rest);
    if (!match.hasMatch())
        return false;
    *firstColumn = columnNumber(match.captured(1));
    *lastColumn = match.captured(4).isEmpty() ? *firstColumn : columnNumber(match.captured(4));
    return true;
}

QString FakeGoogleServer::issueAccessToken()
{
    // Tokens are numbered by how many were issued, so the second ends in -2, and each stays in
    // validAccessTokens.
    const QString token = QStringLiteral("ya29.fake-ACCESS-%1").arg(issuedAccessTokens.size() + 1);
    issuedAccessTokens.append(token);
    validAccessTokens.insert(token);
    return token;
}

FakeHttpResponse FakeGoogleServer::handle(const FakeHttpRequest &request)
{
    const Route route = routeOf(request);
    auto failures = m_failures.find(route);
    // A queued failure wins over normal handling, even for unknown routes, and is used up by this
    // one request.
    if (failures != m_failures.end() && !failures->empty()) {
        const int status = failures->front();
        failures->pop_front();
        if (status == 0)
            return FakeHttpResponse::held();
        // Token failures use the OAuth error shape; every other route gets googleError's.
        if (route == Route::Token)
            return FakeHttpResponse::json(status, {{QStringLiteral("error"), QStringLiteral("server_error")}});
        return googleError(status, QStringLiteral("Injected failure"));
    }
    switch (route) {
    case Route::Authorization:
        return authorize(request);
    case Route::Token:
        return token(request);
    case Route::UserInfo: {
        const QByteArray auth = request.header("authorization");
        // mid(7) drops the "Bearer " prefix; only tokens issued here and still in
        // validAccessTokens pass.
        if (!auth.startsWith("Bearer ") || !validAccessTokens.contains(QString::fromLatin1(auth.mid(7))))
            return googleError(401, QStringLiteral("Invalid Credentials"));
        return FakeHttpResponse::json(200, {{QStringLiteral("sub"), userID},
                                            {QStringLiteral("email"), email},
                                            {QStringLiteral("email_verified"), true},
                                            {QStringLiteral("name"), name},
                                            {QStringLiteral("picture"), url(pictureURLPath()).toString()}});
    }
    case Route::Picture: {
        // Side length comes from a "=sN" in the path, so "=s200" gives a 200 by 200 PNG; without
        // it the side is 96.
        const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("=s(\\d+)")).match(request.path);
        const int side = size.hasMatch() ? size.captured(1).toInt() : 96;
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        FakeHttpResponse response;
        response.contentType = "image/png";
        response.body = buffer.data();
        return response;
    }
    case Route::Unknown:
        return googleError(404, QStringLiteral("No such endpoint"));
    default:
        return sheets(route, request);
    }
}

// Stands in for the consent page: it validates the request, remembers what token() will check, and
// redirects straight back with authorizationCode as if the user agreed.
FakeHttpResponse FakeGoogleServer::authorize(const FakeHttpRequest &request)
{
    const QUrlQuery &q = request.query;
    auto value = [&q](const char *key) { return q.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded); };
    const QUrl redirect(value("redirect_uri"));
    if (value("client_id") != clientID || value("response_type") != QLatin1String("code"))
        return FakeHttpResponse::json(400, {{QStringLiteral("error"), QStringLiteral("invalid_request")}});
    if (redirect.scheme() != QLatin1String("http") || redirect.host() != QLatin1String("127.0.0.1") ||
        redirect.port() <= 0)
        return FakeHttpResponse::json(400, {{QStringLiteral("error"), QStringLiteral("redirect_uri_mismatch")}});
    // An S256 challenge, a SHA-256 digest in unpadded base64url, is 43 characters, so shorter ones
    // and a missing state are refused.
    if (value("code_challenge_method") != QLatin1String("S256") || value("code_challenge").size() < 43 ||
        value("state").isEmpty())
        return FakeHttpResponse::json(400, {{QStringLiteral("error"), QStringLiteral("invalid_request")}});
    // Each successful authorization replaces the remembered state, challenge, redirect and scopes
    // of the one before.
    lastState = value("state");
    lastCodeChallenge = value("code_challenge");
    lastRedirectURI = value("redirect_uri");
    lastScopes = value("scope").split(QLatin1Char(' '), Qt::SkipEmptyParts);

    // The user agreed: back to the app with the code, encoded as Google does.
    QUrl back = redirect;
    // Pieces are percent-encoded first and set in StrictMode so they stay as encoded; scopes are
    // joined with spaces, which become %20.
    back.setQuery(QStringLiteral("state=%1&code=%2&scope=%3")
                      .arg(QString::fromLatin1(QUrl::toPercentEncoding(lastState)),
                           QString::fromLatin1(QUrl::toPercentEncoding(authorizationCode)),
                           QString::fromLatin1(QUrl::toPercentEncoding(lastScopes.join(QLatin1Char(' '))))),
                  QUrl::StrictMode);
    return FakeHttpResponse::redirect(back);
}

FakeHttpResponse FakeGoogleServer::token(const FakeHttpRequest &request)
{
    const QMap<QString, QString> form = request.form();
    // Client id and secret are checked before the grant, so a wrong secret gives 401
    // invalid_client even for a bad code.
    if (form.value(QStringLiteral("client_id")) != clientID ||
        form.value(QStringLiteral("client_secret")) != clientSecret)
        return FakeHttpResponse::json(401, {{QStringLiteral("error"), QStringLiteral("invalid_client")}});
    const QString grant = form.value(QStringLiteral("grant_type"));
    if (grant == QLatin1String("authorization_code")) {
        if (form.value(QStringLiteral("code")) != authorizationCode)
            return oauthError(QStringLiteral("invalid_grant"), QStringLiteral("Malformed auth code."));
        // Recomputes the challenge from the verifier: SHA-256, base64url, no padding. An empty
        // verifier fails on its own, whatever its hash.
        const QByteArray verifier = form.value(QStringLiteral("code_verifier")).toLatin1();
        const QString challenge =
            QString::fromLatin1(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        if (verifier.isEmpty() || challenge != lastCodeChallenge)
            return oauthError(QStringLiteral("invalid_grant"), QStringLiteral("Invalid code verifier."));
        if (form.value(QStringLiteral("redirect_uri")) != lastRedirectURI)
            return oauthError(QStringLiteral("redirect_uri_mismatch"), QStringLiteral("Bad Request"));
        // The code exchange returns a refresh token and the granted scopes; a refresh below
        // returns only a fresh access token.
        return FakeHttpResponse::json(200, {{QStringLiteral("access_token"), issueAccessToken()},
                                            {QStringLiteral("expires_in"), expiresIn},
                                            {QStringLiteral("refresh_token"), refreshToken},
                                            {QStringLiteral("scope"), lastScopes.join(QLatin1Char(' '))},
                                            {QStringLiteral("token_type"), QStringLiteral("Bearer")}});
    }
    if (grant == QLatin1String("refresh_token")) {
        if (form.value(QStringLiteral("refresh_token")) != refreshToken)
            return oauthError(QStringLiteral("invalid_grant"), QStringLiteral("Token has been expired or revoked."));
        return FakeHttpResponse::json(200, {{QStringLiteral("access_token"), issueAccessToken()},
                                            {QStringLiteral("expires_in"), expiresIn},
                                            {QStringLiteral("token_type"), QStringLiteral("Bearer")}});
    }
    // Any other grant, including a missing one, is named back in the description.
    return oauthError(QStringLiteral("unsupported_grant_type"), grant);
}

FakeHttpResponse FakeGoogleServer::sheets(Route route, const FakeHttpRequest &request)
{
    const QByteArray auth = request.header("authorization");
    // Every Sheets call needs a bearer token issued here, checked before the route is looked at.
    if (!auth.startsWith("Bearer ") || !validAccessTokens.contains(QString::fromLatin1(auth.mid(7))))
        return googleError(401, QStringLiteral("Request had invalid authentication credentials."));
    const QStringList segments = request.pathSegments();
    const QJsonObject body = request.json();

    // Create needs no existing id, so it is answered before the id lookup.
    if (route == Route::Create) {
        const QString title =
            body.value(QStringLiteral("properties")).toObject().value(QStringLiteral("title")).toString();
        const QString id = addSpreadsheet(title);
        return FakeHttpResponse::json(
            200, {{QStringLiteral("spreadsheetId"), id},
                  {QStringLiteral("properties"), QJsonObject{{QStringLiteral("title"), title}}},
                  {QStringLiteral("spreadsheetUrl"), QStringLiteral("https://docs.google.com/spreadsheets/d/") + id}});
    }

    QString id = segments.value(2);
    // AddSheet's segment is "ID:batchUpdate", so the suffix is chopped off to get the id.
    if (route == Route::AddSheet)
        id.chop(QStringLiteral(":batchUpdate").size());
    // Ids in foreign give 403 even when they are also in spreadsheets.
    if (foreign.contains(id))
        return googleError(403, QStringLiteral("The caller does not have permission"));
    if (!spreadsheets.contains(id))
        return googleError(404, QStringLiteral("Requested entity was not found."));
    Spreadsheet &sheet = spreadsheets[id];

    switch (route) {
    case Route::Get:
        return FakeHttpResponse::json(200, {{QStringLiteral("spreadsheetId"), id}});
    case Route::AddSheet: {
        const QJsonArray requests = body.value(QStringLiteral("requests")).toArray();
        // Exactly one request is accepted, and only its addSheet title is read.
        if (requests.size() != 1)
            return googleError(400, QStringLiteral("Expected one request"));
        const QString title = requests[0]
                                  .toObject()
                                  .value(QStringLiteral("addSheet"))
                                  .toObject()
                                  .value(QStringLiteral("properties"))
                                  .toObject()
                                  .value(QStringLiteral("title"))
                                  .toString();
        if (title.isEmpty())
            return googleError(400, QStringLiteral("Invalid requests[0].addSheet: Sheet name can't be empty."));
        if (sheet.sheets.contains(title))
            return googleError(400, QStringLiteral("Invalid requests[0].addSheet: A sheet with the name \"%1\" already "
                                                   "exists. Please enter another name.")
                                        .arg(title));
        sheet.sheets.append(title);
        return FakeHttpResponse::json(200, {{QStringLiteral("spreadsheetId"), id}});
    }
    case Route::ValuesBatchUpdate: {
        // Header writes must be RAW; any other input option is refused before any entry is
        // applied.
        if (body.value(QStringLiteral("valueInputOption")).toString() != QLatin1String("RAW"))
            return googleError(400, QStringLiteral("valueInputOption must be RAW here"));
        for (const QJsonValue &entry : body.value(QStringLiteral("data")).toArray()) {
            const QString range = entry.toObject().value(QStringLiteral("range")).toString();
            QString title;
            int first = 0;
            int last = 0;
            // Each entry's range needs a known sheet and a column letter; "Sheet1" or "Sheet1!1:1"
            // has first 0 and fails. Entries before a failing one stay written.
            if (!parseRange(range, &title, &first, &last) || !sheet.sheets.contains(title) || first == 0)
                return googleError(400, QStringLiteral("Unable to parse range: ") + range);
            const QStringList values = firstRow(entry.toObject());
            // Values may not run past the range: "Sheet1!A1:C1" takes at most 3, and 4 values
            // report column 4.
            if (values.size() > last - first + 1)
                return googleError(400,
                                   QStringLiteral("Requested writing within range [%1], but tried writing to column "
                                                  "[%2]")
                                       .arg(range)
                                       .arg(first + values.size() - 1));
            // Every write lands in row 0 whatever row the range names, starting at column first.
            QList<QStringList> &rows = sheet.rows[title];
            if (rows.isEmpty())
                rows.append(QStringList());
            QStringList &header = rows[0];
            // Pads the header with empty cells up to the last written column: header ["a"] written
            // at C1 with ["x"] becomes ["a", "", "x"].
            while (header.size() < first - 1 + values.size())
                header.append(QString());
            for (int i = 0; i < values.size(); ++i)
                header[first - 1 + i] = values[i];
        }
        return FakeHttpResponse::json(200, {{QStringLiteral("spreadsheetId"), id}});
    }
    case Route::ValuesGet: {
        QString title;
        int first = 0;
        int last = 0;
        const QString range = segments.value(4);
        // The range's columns are parsed but only its sheet title decides what comes back, which
        // is row 0.
        if (!parseRange(range, &title, &first, &last) || !sheet.sheets.contains(title))
            return googleError(400, QStringLiteral("Unable to parse range: ") + range);
        QJsonObject reply{{QStringLiteral("range"), range}, {QStringLiteral("majorDimension"), QStringLiteral("ROWS")}};
        // Like Sheets: no empty cells at a row's end, no values for an empty row.
        QStringList header = sheet.rows.value(title).value(0);
        while (!header.isEmpty() && header.last().isEmpty())
            header.removeLast();
        if (!header.isEmpty())
            reply.insert(QStringLiteral("values"), QJsonArray{QJsonArray::fromStringList(header)});
        return FakeHttpResponse::json(200, reply);
    }
    case Route::Append: {
        // The range comes from the URL with ":append" chopped off and must equal the body's range.
        QString range = segments.value(4);
        range.chop(QStringLiteral(":append").size());
        // Appends must be USER_ENTERED, matching how enteredRow() reads numbers and leading
        // apostrophes.
        if (request.query.queryItemValue(QStringLiteral("valueInputOption")) != QLatin1String("USER_ENTERED"))
            return googleError(400, QStringLiteral("valueInputOption must be USER_ENTERED"));
        if (body.value(QStringLiteral("range")).toString() != range)
            return googleError(400, QStringLiteral("The range in the body does not match the range in the URL"));
        QString title;
        int first = 0;
        int last = 0;
        if (!parseRange(range, &title, &first, &last) || !sheet.sheets.contains(title))
            return googleError(400, QStringLiteral("Unable to parse range: ") + range);
        // Appends go after every stored row; on a sheet without a header the first append becomes
        // row 0, which a values GET then returns.
        sheet.rows[title].append(enteredRow(body));
        return FakeHttpResponse::json(200,
                                      {{QStringLiteral("spreadsheetId"), id},
                                       {QStringLiteral("updates"), QJsonObject{{QStringLiteral("updatedRows"), 1}}}});
    }
    default:
        return googleError(404, QStringLiteral("No such endpoint"));
    }
}
