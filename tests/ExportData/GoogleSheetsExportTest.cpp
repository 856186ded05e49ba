/*
 * Exports a filled form to Google Sheets against the server held by the test session and checks
 * four things: the order of Sheets routes each export hits, the JSON it sends, the rows the
 * server's spreadsheet ends with, and the single result the export reports. The fixture signs in
 * before each test, and each test starts with no stored spreadsheet id, since the first export
 * begins with a creation. The exportForm helper drives the asynchronous export until a result
 * arrives. Later tests cover time-outs, token renewal, handler calls that answer without any
 * request, and the column-letter helpers.
 */
#include "ConsoleLog.h"
#include "GoogleSheetsFormExport.h"
#include "GoogleSheetsRange.h"
#include "GoogleTestSession.h"
#include "QtMessageCapture.h"
#include "TempRoot.h"
#include "UserDefaultHandler.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

using Route = FakeGoogleServer::Route;

// Flattens one JSON row into its strings; a non-string entry becomes an empty string through
// QJsonValue::toString, and a value that is not an array yields an empty list.
QStringList stringsOf(const QJsonValue &row)
{
    QStringList values;
    for (const QJsonValue &value : row.toArray())
        values.append(value.toString());
    return values;
}

class GoogleSheetsExportTest : public ::testing::Test {
protected:
    // Each test starts signed in; the account test clears the user itself when it needs no
    // account.
    void SetUp() override { session.restoreSignedIn(); }

    // Reads the spreadsheet id kept in the shared user defaults; nullopt means none is stored and
    // the next export must create one.
    static std::optional<QString> storedId() { return UserDefaultHandler::shared().spreadsheetId(); }

    // Runs one export to its end; the results it reported come back.
    QList<GoogleSheetsExportResult> exportForm(const std::optional<QString> &templateName,
                                               const QList<GoogleSheetsFormRow> &rows,
                                               const std::optional<QString> &formName = QStringLiteral("Site visit 12"),
                                               QObject *context = nullptr)
    {
        // Every result the export reports is appended, so a duplicate answer shows up as a size of
        // 2 in the callers' ASSERT_EQ.
        QList<GoogleSheetsExportResult> results;
        GoogleSheetsFormExport::exportForm(context, formName, rows, templateName,
                                           [&results](const GoogleSheetsExportResult &r) { results.append(r); });
        // The wait's outcome is not checked here; a wait that gives up returns an empty list,
        // which every caller rejects through its size assertion.
        GoogleTestSession::waitFor([&] { return !results.isEmpty(); });
        QCoreApplication::processEvents(); // a second answer would come now
        return results;
    }

    // Four rows, one without a title and one without a value; both come out as "" in the sheet,
    // and with the "Form name" column they make a five-column header, A1:E1.
    static QList<GoogleSheetsFormRow> inspectionRows()
    {
        return {{QStringLiteral("Inspector"), QStringLiteral("Ada")},
                {QStringLiteral("Count"), QStringLiteral("12")},
                {std::nullopt, QStringLiteral("untitled row")},
                {QStringLiteral("Notes"), std::nullopt}};
    }

    TempRoot root;
    GoogleTestSession session;
};

} // namespace

// With no stored id the export creates the spreadsheet, adds the sheet, reads and writes its
// header, then appends the row, in that order.
TEST_F(GoogleSheetsExportTest, TheFirstExportMakesTheSpreadsheetTheSheetTheHeaderAndTheRow)
{
    const QList<GoogleSheetsExportResult> results = exportForm(QStringLiteral("Inspection"), inspectionRows());
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].succeeded);
    EXPECT_EQ(results[0].title, "Success");
    EXPECT_EQ(results[0].message,
              "Form successfully submitted and saved to Google Sheets. Go to sheet 'Pelora Forms' -> "
              "'Inspection' created in your Google Drive root folder");

    EXPECT_EQ(session.server.sheetsRoutes(), QList<Route>({Route::Create, Route::AddSheet, Route::ValuesGet,
                                                           Route::ValuesBatchUpdate, Route::Append}));
    const QJsonObject create = session.server.requests(Route::Create)[0].json();
    EXPECT_EQ(create, QJsonObject({{"properties", QJsonObject{{"title", "Pelora Forms"}}}}));
    // The id of the new spreadsheet is stored right after creation, and it must name a spreadsheet
    // the server actually holds.
    ASSERT_TRUE(storedId().has_value());
    const QString id = *storedId();
    ASSERT_TRUE(session.server.spreadsheets.contains(id));
    EXPECT_EQ(session.server.spreadsheets[id].title, "Pelora Forms");

    const QJsonObject addSheet = session.server.requests(Route::AddSheet)[0].json();
    EXPECT_EQ(addSheet,
              QJsonObject({{"requests",
                            QJsonArray{QJsonObject{
                                {"addSheet", QJsonObject{{"properties", QJsonObject{{"title", "Inspection"}}}}}}}}}));

    // The new sheet's header, read and found empty, is written raw.
    EXPECT_EQ(session.server.requests(Route::ValuesGet)[0].pathSegments().value(4), "'Inspection'!1:1");
    // Five header titles give the range A1:E1: one column for "Form name" and one per form row,
    // untitled rows included.
    const QJsonObject write = session.server.requests(Route::ValuesBatchUpdate)[0].json();
    EXPECT_EQ(write.value("valueInputOption").toString(), "RAW");
    const QJsonObject header = write.value("data").toArray().at(0).toObject();
    EXPECT_EQ(header.value("range").toString(), "'Inspection'!A1:E1");
    EXPECT_EQ(header.value("majorDimension").toString(), "ROWS");
    EXPECT_EQ(stringsOf(header.value("values").toArray().at(0)),
              QStringList({"Form name", "Inspector", "Count", "", "Notes"}));

    // The append addresses the quoted sheet title alone and sends no insertDataOption, and its
    // values are read as if typed.
    const FakeHttpRequest append = session.server.requests(Route::Append)[0];
    EXPECT_EQ(append.pathSegments().value(4), "'Inspection':append");
    EXPECT_EQ(append.query.queryItemValue("valueInputOption"), "USER_ENTERED");
    EXPECT_FALSE(append.query.hasQueryItem("insertDataOption"));
    EXPECT_EQ(append.json().value("range").toString(), "'Inspection'");
    // Text with the apostrophe that keeps it text; Sheets shows none.
    EXPECT_EQ(stringsOf(append.json().value("values").toArray().at(0)),
              QStringList({"'Site visit 12", "'Ada", "'12", "'untitled row", ""}));

    // The server keeps what Sheets would show: the protecting apostrophes are gone and the header
    // sits above the single data row.
    const QList<QStringList> sheet = session.server.spreadsheets[id].rows["Inspection"];
    ASSERT_EQ(sheet.size(), 2);
    EXPECT_EQ(sheet[0], QStringList({"Form name", "Inspector", "Count", "", "Notes"}));
    EXPECT_EQ(sheet[1], QStringList({"Site visit 12", "Ada", "12", "untitled row", ""}));
}

TEST_F(GoogleSheetsExportTest, ASecondExportKeepsTheSheetAndAppendsBelow)
{
    ASSERT_TRUE(exportForm(QStringLiteral("Inspection"), inspectionRows()).value(0).succeeded);
    const QString id = *storedId();
    // Clearing the log makes the route list below cover only the second export.
    session.server.http().clearRequests();

    QtMessageCapture messages;
    const QList<GoogleSheetsExportResult> results =
        exportForm(QStringLiteral("Inspection"), inspectionRows(), QStringLiteral("Site visit 13"));
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].succeeded);
    // The sheet exists: addSheet is refused, and that is fine; its header
    // holds every title already, so it is left as it is.
    EXPECT_EQ(session.server.sheetsRoutes(),
              QList<Route>({Route::Get, Route::AddSheet, Route::ValuesGet, Route::Append}));
    // The refused addSheet is logged as a warning containing "already exists" but does not fail
    // the export.
    EXPECT_TRUE(messages.contains(QtWarningMsg, "already exists"));
    EXPECT_EQ(storedId(), id);
    EXPECT_EQ(session.server.spreadsheets.size(), 1);
    const QList<QStringList> sheet = session.server.spreadsheets[id].rows["Inspection"];
    // Header, first row, second row: the second export adds one row and no header write appears in
    // its routes.
    ASSERT_EQ(sheet.size(), 3);
    EXPECT_EQ(sheet[2].value(0), "Site visit 13");
}

// The template reordered and given a row after a first export: the header
// grows at its end and never moves a column, so the earlier row keeps its
// titles, and the new row's values go under theirs.
TEST_F(GoogleSheetsExportTest, EachValueGoesUnderItsTitleAndTheHeaderOnlyGrowsAtItsEnd)
{
    // The first export leaves the header as Form name, Inspector, Date, Site, which is four
    // columns.
    const QList<GoogleSheetsFormRow> before{{QStringLiteral("Inspector"), QStringLiteral("Bob")},
                                            {QStringLiteral("Date"), QStringLiteral("5-MAR-2024")},
                                            {QStringLiteral("Site"), QStringLiteral("North yard")}};
    ASSERT_TRUE(exportForm(QStringLiteral("Audit"), before, QStringLiteral("Audit_old")).value(0).succeeded);
    const QList<GoogleSheetsFormRow> after{{QStringLiteral("Site"), QStringLiteral("South gate")},
                                           {QStringLiteral("Inspector"), QStringLiteral("Ann")},
                                           {QStringLiteral("Weather"), QStringLiteral("Rain")},
                                           {QStringLiteral("Site"), QStringLiteral("Second site")}};
    session.server.http().clearRequests();
    // Site and Inspector match existing columns, Weather is new, and the second Site gets its own
    // new column, so two titles are added and the header grows from four to six columns.
    ASSERT_TRUE(exportForm(QStringLiteral("Audit"), after, QStringLiteral("Audit_new")).value(0).succeeded);

    // value(0) is the only header write of the second export, since the log was cleared before it;
    // the write covers the whole grown header, A1:F1.
    const QJsonObject header =
        session.server.requests(Route::ValuesBatchUpdate).value(0).json().value("data").toArray().at(0).toObject();
    EXPECT_EQ(header.value("range").toString(), "'Audit'!A1:F1");
    const QList<QStringList> sheet = session.server.spreadsheets[*storedId()].rows["Audit"];
    ASSERT_EQ(sheet.size(), 3);
    EXPECT_EQ(sheet[0], QStringList({"Form name", "Inspector", "Date", "Site", "Weather", "Site"}));
    // The earlier row is not padded; it keeps its four values under the old titles.
    EXPECT_EQ(sheet[1], QStringList({"Audit_old", "Bob", "5-MAR-2024", "North yard"}));
    // Date gets "" because the new form has no Date row; each value lands in the column of its
    // title, not in the order of the form.
    EXPECT_EQ(sheet[2], QStringList({"Audit_new", "Ann", "", "South gate", "Rain", "Second site"}));
}

// Without the sheet's header there is no knowing where a value belongs:
// nothing is written and the export ends with "Error".
TEST_F(GoogleSheetsExportTest, AHeaderThatCannotBeReadStopsTheExport)
{
    ASSERT_TRUE(exportForm(QStringLiteral("Inspection"), inspectionRows()).value(0).succeeded);
    session.server.http().clearRequests();
    // One failed header read is enough; the export asks no second time and writes nothing.
    session.server.failNext(Route::ValuesGet, 500);
    const QList<GoogleSheetsExportResult> results = exportForm(QStringLiteral("Inspection"), inspectionRows());
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].succeeded);
    // The routes stop at the header read: no header write and no append, so the sheet still holds
    // only the header and the first row.
    EXPECT_EQ(session.server.sheetsRoutes(), QList<Route>({Route::Get, Route::AddSheet, Route::ValuesGet}));
    EXPECT_EQ(session.server.spreadsheets[*storedId()].rows["Inspection"].size(), 2);
}

// Only Google saying "gone" (404) or "not yours" (403) replaces the stored
// spreadsheet; a passing failure stops the export and keeps it.
TEST_F(GoogleSheetsExportTest, TheStoredSpreadsheetIsReplacedOnlyWhenGoogleSaysItIsGone)
{
    // status is the code the check answers with, times how often in a row it does so, and replaced
    // whether a new spreadsheet must take the stored one's place.
    struct Case {
        const char *name;
        int status;
        int times;
        bool replaced;
    };
    const QList<Case> cases{
        {"deleted", 404, 1, true},       {"no longer ours", 403, 1, true},       {"server error", 500, 1, false},
        {"rate limited", 429, 1, false}, {"token refused twice", 401, 2, false}, {"unavailable", 503, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case stores a fresh spreadsheet, so the outcome of one case never decides the next.
        const QString old = session.server.addSpreadsheet(QStringLiteral("Pelora Forms"), {"Sheet1", "Inspection"});
        UserDefaultHandler::shared().setSpreadsheetId(old);
        session.server.http().clearRequests();
        // For the 401 case, the first refusal is followed by a repeated check after renewal; the
        // repeat is refused too, so it counts as a passing failure and leaves two checks in the
        // routes.
        session.server.failNext(Route::Get, c.status, c.times);

        const QList<GoogleSheetsExportResult> results = exportForm(QStringLiteral("Inspection"), inspectionRows());
        ASSERT_EQ(results.size(), 1);
        if (c.replaced) {
            EXPECT_TRUE(results[0].succeeded);
            ASSERT_TRUE(storedId().has_value());
            EXPECT_NE(*storedId(), old);
            // A replacement goes through a new creation and the row lands there, giving header
            // plus row.
            EXPECT_EQ(session.server.requests(Route::Create).size(), 1);
            EXPECT_EQ(session.server.spreadsheets[*storedId()].rows["Inspection"].size(), 2);
        } else {
            EXPECT_FALSE(results[0].succeeded);
            EXPECT_EQ(results[0].title, "Error");
            EXPECT_EQ(results[0].message, "Form failed to save in Google Sheets. Please try again after few minutes or "
                                          "contact support.");
            EXPECT_EQ(storedId(), old);
            // Only the checks were sent; for example, the 401 case leaves exactly two Get routes
            // and nothing after them.
            EXPECT_EQ(session.server.sheetsRoutes(), QList<Route>(c.times, Route::Get));
        }
    }
}

TEST_F(GoogleSheetsExportTest, AFailedCreationStoresNothingAndTheNextExportCreatesAgain)
{
    // The failed creation stores no id, so nothing points at a spreadsheet that does not exist.
    session.server.failNext(Route::Create, 500);
    QList<GoogleSheetsExportResult> results = exportForm(QStringLiteral("Inspection"), inspectionRows());
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].succeeded);
    EXPECT_FALSE(storedId().has_value());
    EXPECT_EQ(session.server.sheetsRoutes(), QList<Route>({Route::Create}));

    // With no id stored, the next export simply starts with a creation again.
    results = exportForm(QStringLiteral("Inspection"), inspectionRows());
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].succeeded);
    EXPECT_TRUE(storedId().has_value());
}

TEST_F(GoogleSheetsExportTest, TheHeaderOfALongTemplateReachesItsLastColumn)
{
    // Thirty fields plus "Form name" make 31 columns; column 31 is AE, since 26 is Z and 27 is AA.
    QList<GoogleSheetsFormRow> rows;
    for (int i = 1; i <= 30; ++i)
        rows.append({QStringLiteral("Field %1").arg(i), QString::number(i)});
    const QList<GoogleSheetsExportResult> results = exportForm(QStringLiteral("Thirty"), rows);
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].succeeded);

    const QList<FakeHttpRequest> writes = session.server.requests(Route::ValuesBatchUpdate);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].json().value("data").toArray().at(0).toObject().value("range").toString(), "'Thirty'!A1:AE1");
    const QStringList header = session.server.spreadsheets[*storedId()].rows["Thirty"].value(0);
    ASSERT_EQ(header.size(), 31);
    EXPECT_EQ(header.first(), "Form name");
    EXPECT_EQ(header.last(), "Field 30");
}

TEST_F(GoogleSheetsExportTest, SheetTitlesAreQuotedInEveryRange)
{
    // The title holds an apostrophe, a colon, an exclamation mark, a slash and a cell-like "A1",
    // all of which have to be kept out of range parsing.
    const QString title = QStringLiteral("Bob's site: North!/A1");
    const QList<GoogleSheetsExportResult> results = exportForm(title, inspectionRows());
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].succeeded);
    // Quoting wraps the title in single quotes and doubles each apostrophe inside it.
    const QString quoted = QStringLiteral("'Bob''s site: North!/A1'");
    EXPECT_EQ(session.server.requests(Route::Append)[0].pathSegments().value(4), quoted + ":append");
    EXPECT_EQ(session.server.requests(Route::ValuesGet)[0].pathSegments().value(4), quoted + "!1:1");
    EXPECT_EQ(
        session.server.requests(Route::ValuesBatchUpdate)[0].json().value("data").toArray().at(0).toObject().value(
            "range"),
        quoted + "!A1:E1");
    EXPECT_EQ(session.server.spreadsheets[*storedId()].rows[title].size(), 2);
    // The user's message shows the title as written, without the range quoting.
    EXPECT_TRUE(results[0].message.contains("-> 'Bob's site: North!/A1' created"));
}

// Sheets reads an appended value as if typed: text rows keep their text
// exactly (the apostrophe that says "text" is not shown), number rows give
// numbers, date rows dates, time rows times.
TEST_F(GoogleSheetsExportTest, TextStaysTextNumbersAreNumbersAndDatesAreDates)
{
    using K = PeloraRowInputTypes;
    // With USER_ENTERED, text kinds and rows without a kind get a leading apostrophe and an empty
    // value stays empty. Numeric kinds send a JSON number only when the whole text parses, so
    // "0042" becomes 42 while "12 kg" and the 19-digit text stay text. Valid dates go out as ISO
    // dates, and an impossible date or a formula stays quoted text.
    const struct {
        std::optional<K> kind;
        QString typed;
        QJsonValue sent;
    } cases[] = {
        {K::SimpleTextField, "01234", "'01234"},
        {K::SimpleTextField, "1-2", "'1-2"},
        {K::SimpleTextField, "=1+1", "'=1+1"},
        {K::SimpleTextField, "'quoted", "''quoted"},
        {K::SimpleTextField, "", ""},
        {K::InfiniteText, "3/4\nhalf", "'3/4\nhalf"},
        {K::Picker, "2024-05-01", "'2024-05-01"},
        {K::MultiPicker, "1, 2", "'1, 2"},
        {K::ScanText, "12.5%", "'12.5%"},
        {K::ScanBarcode, "0042", "'0042"},
        {K::Location, "+44 20 7946 0958", "'+44 20 7946 0958"},
        {std::nullopt, "TRUE", "'TRUE"},
        {K::NumericTextField, "42", 42},
        {K::NumericTextField, "-3.50", -3.5},
        {K::NumericTextField, "0042", 42},
        {K::NumericTextField, "12 kg", "'12 kg"},
        {K::NumericTextField, "1234567890123456789", "'1234567890123456789"},
        {K::NumericTextField, "", ""},
        {K::Stepper, "7", 7},
        {K::DatePicker, "5-MAR-2024", "2024-03-05"},
        {K::DatePicker, "14 MAR 2024", "2024-03-14"},
        {K::DatePicker, "31-FEB-2024", "'31-FEB-2024"},
        {K::TimePicker, "09:30", "09:30"},
        {K::TimePicker, "=NOW()", "'=NOW()"},
    };
    QList<GoogleSheetsFormRow> rows;
    // The row count before each append numbers the titles Row 0, Row 1 and so on, so every title
    // is unique and each case gets a column of its own.
    for (const auto &c : cases)
        rows.append({QStringLiteral("Row %1").arg(rows.size()), c.typed, c.kind});
    const QList<GoogleSheetsExportResult> results = exportForm(QStringLiteral("Values"), rows, QStringLiteral("0815"));
    ASSERT_EQ(results.size(), 1);
    const QJsonArray wire = session.server.requests(Route::Append)[0].json().value("values").toArray().at(0).toArray();
    // One more than the cases, for the form name in column A.
    ASSERT_EQ(wire.size(), qsizetype(std::size(cases)) + 1);
    EXPECT_EQ(wire[0], QJsonValue("'0815")); // the form's name is text too
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(wire[i + 1], cases[i].sent) << qPrintable(cases[i].typed);
    // The header is written raw: its titles are never read as anything else.
    EXPECT_EQ(session.server.requests(Route::ValuesBatchUpdate)[0].json().value("valueInputOption"), "RAW");
}

TEST_F(GoogleSheetsExportTest, WithoutAnAccountTheExportEndsWithErrorAndSendsNothing)
{
    // Signing out happens before any stored id exists; the loop then runs once without a
    // spreadsheet and once with one.
    GoogleSheetsHandler::shared().setGoogleUser(std::nullopt);
    for (const bool storedSpreadsheet : {false, true}) {
        SCOPED_TRACE(storedSpreadsheet);
        if (storedSpreadsheet)
            UserDefaultHandler::shared().setSpreadsheetId(session.server.addSpreadsheet("Pelora Forms"));
        const QList<GoogleSheetsExportResult> results = exportForm(QStringLiteral("Inspection"), inspectionRows());
        ASSERT_EQ(results.size(), 1);
        EXPECT_FALSE(results[0].succeeded);
        EXPECT_EQ(results[0].title, "Error");
        // Not a single HTTP request goes out, not even a token renewal.
        EXPECT_TRUE(session.server.http().requests().isEmpty());
        // A stored spreadsheet id survives the failed export untouched.
        EXPECT_EQ(storedId().has_value(), storedSpreadsheet);
    }
}

// No step may leave the busy overlay up for ever: every request gives up
// after the time-out and the export ends.
TEST_F(GoogleSheetsExportTest, AStepThatNeverAnswersEndsTheExport)
{
    // route is the request held without an answer, stored whether an existing spreadsheet is
    // stored first, and succeeds the expected outcome; a timed-out add sheet or header write still
    // lets the export succeed, and every other held step ends it with a failure.
    struct Case {
        const char *name;
        Route route;
        bool stored;
        bool succeeds;
    };
    const QList<Case> cases{
        {"check", Route::Get, true, false},
        {"create", Route::Create, false, false},
        {"add sheet", Route::AddSheet, true, true},
        {"header read", Route::ValuesGet, false, false},
        {"header", Route::ValuesBatchUpdate, false, true},
        {"append", Route::Append, false, false},
        {"token renewal", Route::Token, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own root and a session whose requests give up after 20 seconds, so
        // held connections never carry over.
        TempRoot caseRoot;
        GoogleTestSession s(/*requestTimeoutSeconds=*/20);
        s.restoreSignedIn();
        if (c.stored)
            UserDefaultHandler::shared().setSpreadsheetId(s.server.addSpreadsheet("Pelora Forms", {"Inspection"}));
        s.server.holdNext(c.route);

        QList<GoogleSheetsExportResult> results;
        GoogleSheetsFormExport::exportForm(nullptr, QStringLiteral("F"), inspectionRows(), QStringLiteral("Inspection"),
                                           [&results](const GoogleSheetsExportResult &r) { results.append(r); });
        // The clock is advanced only once the held request is really pending.
        ASSERT_TRUE(GoogleTestSession::waitFor([&] { return s.server.http().heldConnections() == 1; }));
        // Nineteen seconds is one short of the time-out, so no result may have arrived yet.
        MainScheduler::advance(19);
        QCoreApplication::processEvents();
        EXPECT_TRUE(results.isEmpty());
        // The last second reaches the 20-second time-out; the held request gives up and the export
        // goes on to its single result.
        MainScheduler::advance(1);
        ASSERT_TRUE(GoogleTestSession::waitFor([&] { return !results.isEmpty(); }));
        QCoreApplication::processEvents();
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results[0].succeeded, c.succeeds);
    }
}

TEST_F(GoogleSheetsExportTest, AScreenClosedDuringTheExportStopsItAfterTheSheetStep)
{
    // The screen is passed as the export's context and deleted while addSheet is held.
    auto *screen = new QObject;
    session.server.holdNext(Route::AddSheet);
    int results = 0;
    GoogleSheetsFormExport::exportForm(screen, QStringLiteral("F"), inspectionRows(), QStringLiteral("Inspection"),
                                       [&results](const GoogleSheetsExportResult &) { ++results; });
    ASSERT_TRUE(GoogleTestSession::waitFor([&] { return session.server.http().heldConnections() == 1; }));
    delete screen;
    // Running out the time-out lets the held addSheet give up; the repeated event processing below
    // gives any later step the chance to run.
    MainScheduler::advance(session.server.configuration().requestTimeoutSeconds);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    // The callback never fires, and no request follows AddSheet, because the context is gone.
    EXPECT_EQ(results, 0);
    EXPECT_EQ(session.server.sheetsRoutes(), QList<Route>({Route::Create, Route::AddSheet}));
}

TEST_F(GoogleSheetsExportTest, AFormWithoutTemplateFailsAtTheAppend)
{
    // Without a template name and without a form name the export fails, and whatever steps run
    // before, no append is sent.
    const QList<GoogleSheetsExportResult> results = exportForm(std::nullopt, inspectionRows(), std::nullopt);
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].succeeded);
    EXPECT_TRUE(session.server.requests(Route::Append).isEmpty());
}

TEST_F(GoogleSheetsExportTest, ARefusedAccessTokenIsRenewedOnceAndTheRequestRepeated)
{
    ASSERT_TRUE(exportForm(QStringLiteral("Inspection"), inspectionRows()).value(0).succeeded);
    // Clearing the accepted tokens makes the server refuse the access token the app holds.
    session.server.validAccessTokens.clear(); // revoked on Google's side
    const qsizetype renewals = session.server.requests(Route::Token).size();
    const QList<GoogleSheetsExportResult> results = exportForm(QStringLiteral("Inspection"), inspectionRows());
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].succeeded);
    // Exactly one extra token request: the refused request is renewed once and then repeated.
    EXPECT_EQ(session.server.requests(Route::Token).size(), renewals + 1);

    // A refresh token Google no longer takes: "Error", and the account stays
    // until the user signs out.
    session.server.validAccessTokens.clear();
    // Changing the server's refresh token makes the app's refresh token unusable, so renewal
    // itself fails.
    session.server.refreshToken = QStringLiteral("rotated-elsewhere");
    QtMessageCapture messages;
    const QList<GoogleSheetsExportResult> failed = exportForm(QStringLiteral("Inspection"), inspectionRows());
    ASSERT_EQ(failed.size(), 1);
    EXPECT_FALSE(failed[0].succeeded);
    // The account is kept; only the logged warning asks the user to sign out and in again.
    EXPECT_TRUE(GoogleSheetsHandler::shared().googleUser().has_value());
    EXPECT_TRUE(messages.contains(QtWarningMsg, "sign out and sign in again"));
}

TEST_F(GoogleSheetsExportTest, OperationsThatNeedNoRequestAnswerAtOnceTheOthersAfterReturning)
{
    int answers = 0;
    GoogleSheetsHandler &handler = GoogleSheetsHandler::shared();

    // No stored id: the check says false before returning.
    handler.checkSpreadsheet([&answers](bool readable) {
        EXPECT_FALSE(readable);
        ++answers;
    });
    EXPECT_EQ(answers, 1);

    // The empty id an earlier version stored after a failed creation: no
    // spreadsheet has it, so the check forgets it without asking.
    UserDefaultHandler::shared().setSpreadsheetId(QString());
    // With an empty stored id, createSpreadsheetIfNeeded answers with no error before returning
    // and sends nothing.
    handler.createSpreadsheetIfNeeded([&answers](std::optional<GoogleError> error) {
        EXPECT_FALSE(error.has_value());
        ++answers;
    });
    EXPECT_EQ(answers, 2);
    handler.checkSpreadsheet([&answers](bool readable) {
        EXPECT_FALSE(readable);
        ++answers;
    });
    EXPECT_EQ(answers, 3);
    EXPECT_FALSE(storedId().has_value());

    // Without a spreadsheet the sheet steps report an error, after returning.
    std::optional<GoogleError> addError;
    // Neither addSheet nor appendRow answers while being called; both answers arrive through the
    // event loop, so the count stays at 3 until processEvents runs.
    handler.addSheet(QStringLiteral("Inspection"), [&](std::optional<GoogleError> error) {
        addError = error;
        ++answers;
    });
    handler.appendRow(QStringLiteral("'Inspection'"), {QStringLiteral("x")},
                      [&answers](std::optional<GoogleError> error) {
                          EXPECT_TRUE(error.has_value());
                          ++answers;
                      });
    EXPECT_EQ(answers, 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 5);
    EXPECT_TRUE(addError.has_value());
    // None of these handler calls sent a request.
    EXPECT_TRUE(session.server.http().requests().isEmpty());
}

TEST(GoogleSheetsRange, ColumnsAndRanges)
{
    // Column names count from 1 in base 26 with no zero digit: 26 is Z and 27 is AA, 52 is AZ and
    // 53 is BA, 702 is ZZ and 703 is AAA.
    const QList<std::pair<int, QString>> columns{{1, "A"},   {26, "Z"},  {27, "AA"},  {31, "AE"},
                                                 {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto &[number, name] : columns)
        EXPECT_EQ(GoogleSheetsRange::columnName(number), name) << number;
    // A header range spans row 1 from column A to the column of the given count, with the title
    // quoted.
    EXPECT_EQ(GoogleSheetsRange::headerRange("Visits", 26), "'Visits'!A1:Z1");
    EXPECT_EQ(GoogleSheetsRange::headerRange("It's", 31), "'It''s'!A1:AE1");
    // An empty title gives an empty string, not a pair of quotes.
    EXPECT_EQ(GoogleSheetsRange::quotedSheetTitle(""), "");
}
