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

QStringList stringsOf(const QJsonValue &row)
{
    QStringList values;
    for (const QJsonValue &value : row.toArray())
        values.append(value.toString());
    return values;
}

class GoogleSheetsExportTest : public ::testing::Test {
protected:
    void SetUp() override { session.restoreSignedIn(); }

    static std::optional<QString> storedId() { return UserDefaultHandler::shared().spreadsheetId(); }

    // Runs one export to its end; the results it reported come back.
    QList<GoogleSheetsExportResult> exportForm(const std::optional<QString> &templateName,
                                               const QList<GoogleSheetsFormRow> &rows,
                                               const std::optional<QString> &formName = QStringLiteral("Site visit 12"),
                                               QObject *context = nullptr)
    {
        QList<GoogleSheetsExportResult> results;
        GoogleSheetsFormExport::exportForm(context, formName, rows, templateName,
                                           [&results](const GoogleSheetsExportResult &r) { results.append(r); });
        GoogleTestSession::waitFor([&] { return !results.isEmpty(); });
        QCoreApplication::processEvents(); // a second answer would come now
        return results;
    }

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

TEST_F(GoogleSheetsExportTest, TheFirstExportMakesTheSpreadsheetTheSheetTheHeaderAndTheRow)
{
    const QList<GoogleSheetsExportResult> results = exportForm(QStringLiteral("Inspection"), inspectionRows());
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].succeeded);
    EXPECT_EQ(results[0].title, "Success");
    EXPECT_EQ(results[0].message,
              "Form successfully submitted and saved to Google Sheets. Go to sheet 'Pelora Forms' -> "
              "'Inspection' created in your Google Drive root folder");

    EXPECT_EQ(session.server.sheetsRoutes(), QList<Route>({Route::Create, Route::AddSheet, Route::ValuesBatchUpdate,
                                                           Route::ValuesBatchUpdate, Route::Append}));
    const QJsonObject create = session.server.requests(Route::Create)[0].json();
    EXPECT_EQ(create, QJsonObject({{"properties", QJsonObject{{"title", "Pelora Forms"}}}}));
    ASSERT_TRUE(storedId().has_value());
    const QString id = *storedId();
    ASSERT_TRUE(session.server.spreadsheets.contains(id));
    EXPECT_EQ(session.server.spreadsheets[id].title, "Pelora Forms");

    const QJsonObject addSheet = session.server.requests(Route::AddSheet)[0].json();
    EXPECT_EQ(addSheet,
              QJsonObject({{"requests",
                            QJsonArray{QJsonObject{
                                {"addSheet", QJsonObject{{"properties", QJsonObject{{"title", "Inspection"}}}}}}}}}));

    const QList<FakeHttpRequest> writes = session.server.requests(Route::ValuesBatchUpdate);
    const QJsonObject clear = writes[0].json();
    EXPECT_EQ(clear.value("valueInputOption").toString(), "RAW");
    const QJsonObject clearRange = clear.value("data").toArray().at(0).toObject();
    EXPECT_EQ(clearRange.value("range").toString(), "'Inspection'!A1:Z1");
    EXPECT_EQ(clearRange.value("majorDimension").toString(), "ROWS");
    EXPECT_EQ(stringsOf(clearRange.value("values").toArray().at(0)), QStringList(26, QString()));
    const QJsonObject header = writes[1].json().value("data").toArray().at(0).toObject();
    EXPECT_EQ(header.value("range").toString(), "'Inspection'!A1:Z1");
    EXPECT_EQ(stringsOf(header.value("values").toArray().at(0)),
              QStringList({"Form name", "Inspector", "Count", "", "Notes"}));

    const FakeHttpRequest append = session.server.requests(Route::Append)[0];
    EXPECT_EQ(append.pathSegments().value(4), "'Inspection':append");
    EXPECT_EQ(append.query.queryItemValue("valueInputOption"), "USER_ENTERED");
    EXPECT_FALSE(append.query.hasQueryItem("insertDataOption"));
    EXPECT_EQ(append.json().value("range").toString(), "'Inspection'");
    EXPECT_EQ(stringsOf(append.json().value("values").toArray().at(0)),
              QStringList({"Site visit 12", "Ada", "12", "untitled row", ""}));

    const QList<QStringList> sheet = session.server.spreadsheets[id].rows["Inspection"];
    ASSERT_EQ(sheet.size(), 2);
    EXPECT_EQ(sheet[0].mid(0, 5), QStringList({"Form name", "Inspector", "Count", "", "Notes"}));
    EXPECT_EQ(sheet[1], QStringList({"Site visit 12", "Ada", "12", "untitled row", ""}));
}

TEST_F(GoogleSheetsExportTest, ASecondExportKeepsTheSheetAndAppendsBelow)
{
    ASSERT_TRUE(exportForm(QStringLiteral("Inspection"), inspectionRows()).value(0).succeeded);
    const QString id = *storedId();
    session.server.http().clearRequests();

    QtMessageCapture messages;
    const QList<GoogleSheetsExportResult> results =
        exportForm(QStringLiteral("Inspection"), inspectionRows(), QStringLiteral("Site visit 13"));
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].succeeded);
    // The sheet exists: addSheet is refused, and that is fine.
    EXPECT_EQ(session.server.sheetsRoutes(), QList<Route>({Route::Get, Route::AddSheet, Route::ValuesBatchUpdate,
                                                           Route::ValuesBatchUpdate, Route::Append}));
    EXPECT_TRUE(messages.contains(QtWarningMsg, "already exists"));
    EXPECT_EQ(storedId(), id);
    EXPECT_EQ(session.server.spreadsheets.size(), 1);
    const QList<QStringList> sheet = session.server.spreadsheets[id].rows["Inspection"];
    ASSERT_EQ(sheet.size(), 3);
    EXPECT_EQ(sheet[2].value(0), "Site visit 13");
}

// Only Google saying "gone" (404) or "not yours" (403) replaces the stored
// spreadsheet; a passing failure stops the export and keeps it.
TEST_F(GoogleSheetsExportTest, TheStoredSpreadsheetIsReplacedOnlyWhenGoogleSaysItIsGone)
{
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
        const QString old = session.server.addSpreadsheet(QStringLiteral("Pelora Forms"), {"Sheet1", "Inspection"});
        UserDefaultHandler::shared().setSpreadsheetId(old);
        session.server.http().clearRequests();
        session.server.failNext(Route::Get, c.status, c.times);

        const QList<GoogleSheetsExportResult> results = exportForm(QStringLiteral("Inspection"), inspectionRows());
        ASSERT_EQ(results.size(), 1);
        if (c.replaced) {
            EXPECT_TRUE(results[0].succeeded);
            ASSERT_TRUE(storedId().has_value());
            EXPECT_NE(*storedId(), old);
            EXPECT_EQ(session.server.requests(Route::Create).size(), 1);
            EXPECT_EQ(session.server.spreadsheets[*storedId()].rows["Inspection"].size(), 2);
        } else {
            EXPECT_FALSE(results[0].succeeded);
            EXPECT_EQ(results[0].title, "Error");
            EXPECT_EQ(results[0].message, "Form failed to save in Google Sheets. Please try again after few minutes or "
                                          "contact support.");
            EXPECT_EQ(storedId(), old);
            EXPECT_EQ(session.server.sheetsRoutes(), QList<Route>(c.times, Route::Get));
        }
    }
}

TEST_F(GoogleSheetsExportTest, AFailedCreationStoresNothingAndTheNextExportCreatesAgain)
{
    session.server.failNext(Route::Create, 500);
    QList<GoogleSheetsExportResult> results = exportForm(QStringLiteral("Inspection"), inspectionRows());
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].succeeded);
    EXPECT_FALSE(storedId().has_value());
    EXPECT_EQ(session.server.sheetsRoutes(), QList<Route>({Route::Create}));

    results = exportForm(QStringLiteral("Inspection"), inspectionRows());
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].succeeded);
    EXPECT_TRUE(storedId().has_value());
}

TEST_F(GoogleSheetsExportTest, TheHeaderOfALongTemplateReachesItsLastColumn)
{
    QList<GoogleSheetsFormRow> rows;
    for (int i = 1; i <= 30; ++i)
        rows.append({QStringLiteral("Field %1").arg(i), QString::number(i)});
    const QList<GoogleSheetsExportResult> results = exportForm(QStringLiteral("Thirty"), rows);
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].succeeded);

    const QList<FakeHttpRequest> writes = session.server.requests(Route::ValuesBatchUpdate);
    ASSERT_EQ(writes.size(), 2);
    EXPECT_EQ(writes[0].json().value("data").toArray().at(0).toObject().value("range").toString(), "'Thirty'!A1:AE1");
    EXPECT_EQ(writes[1].json().value("data").toArray().at(0).toObject().value("range").toString(), "'Thirty'!A1:AE1");
    const QStringList header = session.server.spreadsheets[*storedId()].rows["Thirty"].value(0);
    ASSERT_EQ(header.size(), 31);
    EXPECT_EQ(header.first(), "Form name");
    EXPECT_EQ(header.last(), "Field 30");
}

TEST_F(GoogleSheetsExportTest, SheetTitlesAreQuotedInEveryRange)
{
    const QString title = QStringLiteral("Bob's site: North!/A1");
    const QList<GoogleSheetsExportResult> results = exportForm(title, inspectionRows());
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].succeeded);
    const QString quoted = QStringLiteral("'Bob''s site: North!/A1'");
    EXPECT_EQ(session.server.requests(Route::Append)[0].pathSegments().value(4), quoted + ":append");
    EXPECT_EQ(
        session.server.requests(Route::ValuesBatchUpdate)[1].json().value("data").toArray().at(0).toObject().value(
            "range"),
        quoted + "!A1:Z1");
    EXPECT_EQ(session.server.spreadsheets[*storedId()].rows[title].size(), 2);
    EXPECT_TRUE(results[0].message.contains("-> 'Bob's site: North!/A1' created"));
}

TEST_F(GoogleSheetsExportTest, TypedFormulasStayTextWhileNumbersAndDatesStillParse)
{
    const QList<std::pair<QString, QString>> values{
        {"=1+1", "'=1+1"},
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {"+44 20 7946 0958", "'+44 20 7946 0958"},
        {"-cmd|' /C calc'!A0", "'-cmd|' /C calc'!A0"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {" =2*3", "' =2*3"},
        {"'quoted", "''quoted"},
        {"-5", "-5"},
        {"+2.5", "+2.5"},
        {"42", "42"},
        {"2024-05-01", "2024-05-01"},
        {"", ""},
        {"Ada", "Ada"},
    };
    QList<GoogleSheetsFormRow> rows;
    for (const auto &[typed, sent] : values)
        rows.append({QStringLiteral("Row"), typed});
    const QList<GoogleSheetsExportResult> results = exportForm(QStringLiteral("Values"), rows, QStringLiteral("=form"));
    ASSERT_EQ(results.size(), 1);
    const QStringList wire =
        stringsOf(session.server.requests(Route::Append)[0].json().value("values").toArray().at(0));
    ASSERT_EQ(wire.size(), values.size() + 1);
    EXPECT_EQ(wire[0], "'=form");
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(wire[i + 1], values[i].second) << qPrintable(values[i].first);
    // The header is written raw: its titles are never read as formulas.
    EXPECT_EQ(GoogleSheetsRange::userEnteredText("=1+1"), "'=1+1");
}

TEST_F(GoogleSheetsExportTest, WithoutAnAccountTheExportEndsWithErrorAndSendsNothing)
{
    GoogleSheetsHandler::shared().setGoogleUser(std::nullopt);
    for (const bool storedSpreadsheet : {false, true}) {
        SCOPED_TRACE(storedSpreadsheet);
        if (storedSpreadsheet)
            UserDefaultHandler::shared().setSpreadsheetId(session.server.addSpreadsheet("Pelora Forms"));
        const QList<GoogleSheetsExportResult> results = exportForm(QStringLiteral("Inspection"), inspectionRows());
        ASSERT_EQ(results.size(), 1);
        EXPECT_FALSE(results[0].succeeded);
        EXPECT_EQ(results[0].title, "Error");
        EXPECT_TRUE(session.server.http().requests().isEmpty());
        EXPECT_EQ(storedId().has_value(), storedSpreadsheet);
    }
}

// No step may leave the busy overlay up for ever: every request gives up
// after the time-out and the export ends.
TEST_F(GoogleSheetsExportTest, AStepThatNeverAnswersEndsTheExport)
{
    struct Case {
        const char *name;
        Route route;
        bool stored;
        bool succeeds;
    };
    const QList<Case> cases{
        {"check", Route::Get, true, false},         {"create", Route::Create, false, false},
        {"add sheet", Route::AddSheet, true, true}, {"header", Route::ValuesBatchUpdate, false, true},
        {"append", Route::Append, false, false},    {"token renewal", Route::Token, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot caseRoot;
        GoogleTestSession s(/*requestTimeoutSeconds=*/20);
        s.restoreSignedIn();
        if (c.stored)
            UserDefaultHandler::shared().setSpreadsheetId(s.server.addSpreadsheet("Pelora Forms", {"Inspection"}));
        s.server.holdNext(c.route);

        QList<GoogleSheetsExportResult> results;
        GoogleSheetsFormExport::exportForm(nullptr, QStringLiteral("F"), inspectionRows(), QStringLiteral("Inspection"),
                                           [&results](const GoogleSheetsExportResult &r) { results.append(r); });
        ASSERT_TRUE(GoogleTestSession::waitFor([&] { return s.server.http().heldConnections() == 1; }));
        MainScheduler::advance(19);
        QCoreApplication::processEvents();
        EXPECT_TRUE(results.isEmpty());
        MainScheduler::advance(1);
        ASSERT_TRUE(GoogleTestSession::waitFor([&] { return !results.isEmpty(); }));
        QCoreApplication::processEvents();
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results[0].succeeded, c.succeeds);
    }
}

TEST_F(GoogleSheetsExportTest, AScreenClosedDuringTheExportStopsItAfterTheSheetStep)
{
    auto *screen = new QObject;
    session.server.holdNext(Route::AddSheet);
    int results = 0;
    GoogleSheetsFormExport::exportForm(screen, QStringLiteral("F"), inspectionRows(), QStringLiteral("Inspection"),
                                       [&results](const GoogleSheetsExportResult &) { ++results; });
    ASSERT_TRUE(GoogleTestSession::waitFor([&] { return session.server.http().heldConnections() == 1; }));
    delete screen;
    MainScheduler::advance(session.server.configuration().requestTimeoutSeconds);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(results, 0);
    EXPECT_EQ(session.server.sheetsRoutes(), QList<Route>({Route::Create, Route::AddSheet}));
}

TEST_F(GoogleSheetsExportTest, AFormWithoutTemplateFailsAtTheAppend)
{
    const QList<GoogleSheetsExportResult> results = exportForm(std::nullopt, inspectionRows(), std::nullopt);
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].succeeded);
    EXPECT_TRUE(session.server.requests(Route::Append).isEmpty());
}

TEST_F(GoogleSheetsExportTest, ARefusedAccessTokenIsRenewedOnceAndTheRequestRepeated)
{
    ASSERT_TRUE(exportForm(QStringLiteral("Inspection"), inspectionRows()).value(0).succeeded);
    session.server.validAccessTokens.clear(); // revoked on Google's side
    const qsizetype renewals = session.server.requests(Route::Token).size();
    const QList<GoogleSheetsExportResult> results = exportForm(QStringLiteral("Inspection"), inspectionRows());
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].succeeded);
    EXPECT_EQ(session.server.requests(Route::Token).size(), renewals + 1);

    // A refresh token Google no longer takes: "Error", and the account stays
    // until the user signs out.
    session.server.validAccessTokens.clear();
    session.server.refreshToken = QStringLiteral("rotated-elsewhere");
    QtMessageCapture messages;
    const QList<GoogleSheetsExportResult> failed = exportForm(QStringLiteral("Inspection"), inspectionRows());
    ASSERT_EQ(failed.size(), 1);
    EXPECT_FALSE(failed[0].succeeded);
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
    EXPECT_TRUE(session.server.http().requests().isEmpty());
}

TEST(GoogleSheetsRange, ColumnsAndRanges)
{
    const QList<std::pair<int, QString>> columns{{1, "A"},   {26, "Z"},  {27, "AA"},  {31, "AE"},
                                                 {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto &[number, name] : columns)
        EXPECT_EQ(GoogleSheetsRange::columnName(number), name) << number;
    EXPECT_EQ(GoogleSheetsRange::headerRange("Visits", 26), "'Visits'!A1:Z1");
    EXPECT_EQ(GoogleSheetsRange::headerRange("It's", 31), "'It''s'!A1:AE1");
    EXPECT_EQ(GoogleSheetsRange::quotedSheetTitle(""), "");
}
