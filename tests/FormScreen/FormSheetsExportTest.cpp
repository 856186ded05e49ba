// "Export Form" → "Save to Google Sheets" on the form screen, against the
// fake Google on 127.0.0.1: signed in, signed out through the sign-in sheet,
// and failures.
#include "BusyOverlay.h"
#include "CustomSheetViewController.h"
#include "FormScreenTestSupport.h"
#include "GoogleSignInButton.h"
#include "GoogleTestSession.h"
#include "UserDefaultHandler.h"

#include <QJsonArray>
#include <QPushButton>

using namespace formscreen;

namespace {

using Route = FakeGoogleServer::Route;

QStringList stringsOf(const QJsonValue &row)
{
    QStringList values;
    for (const QJsonValue &value : row.toArray())
        values.append(value.toString());
    return values;
}

const QString kSuccessMessage = QStringLiteral(
    "Form successfully submitted and saved to Google Sheets. Go to sheet 'Pelora Forms' -> 'Site visit' created in "
    "your Google Drive root folder");

class FormSheetsExportTest : public FormScreenTest {
protected:
    void SetUp() override
    {
        FormScreenTest::SetUp();
        session = std::make_unique<GoogleTestSession>();
        importFixtureTemplate();
    }
    void TearDown() override
    {
        FormScreenTest::TearDown();
        session.reset();
    }

    // A new form with Shift and Weather picked, then "Export Form" →
    // "Save to Google Sheets".
    PeloraFormViewController *fillAndExport()
    {
        PeloraFormViewController *screen = open(kTemplate);
        type(textField(screen, 0), "=1+1");
        pick(picker(screen, 1), "Night");
        pick(picker(screen, 2), "Rain");
        chooseSaveToSheets();
        return screen;
    }
    void chooseSaveToSheets()
    {
        tap(barButton(navigation, "exportFormButton"));
        AlertController *sheet = AlertController::presentedAlert();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->pressAction("Save to Google Sheets"));
        settleUi();
    }
    // The alert the export ends with; none after a few seconds without one.
    static AlertController *resultAlert()
    {
        GoogleTestSession::waitFor([] { return AlertController::presentedAlert() != nullptr; });
        return AlertController::presentedAlert();
    }

    std::unique_ptr<GoogleTestSession> session;
};

} // namespace

TEST_F(FormSheetsExportTest, SignedInTheFormIsStoredAndAppendedBehindTheBusyOverlay)
{
    session->restoreSignedIn();
    fillAndExport();

    // Stored first, then the overlay while Google answers.
    ASSERT_EQ(storedForms().size(), 1);
    const PeloraFormEntity stored = storedForms()[0];
    BusyOverlay *busy = BusyOverlay::current(navigation);
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->message(), "Saving to Google Sheets...");

    AlertController *alert = resultAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Success");
    EXPECT_EQ(alert->message(), kSuccessMessage);
    EXPECT_EQ(BusyOverlay::current(navigation), nullptr);

    EXPECT_EQ(session->server.sheetsRoutes(), QList<Route>({Route::Create, Route::AddSheet, Route::ValuesGet,
                                                            Route::ValuesBatchUpdate, Route::Append}));
    const QJsonObject header =
        session->server.requests(Route::ValuesBatchUpdate)[0].json().value("data").toArray().at(0).toObject();
    EXPECT_EQ(header.value("range").toString(), "'Site visit'!A1:E1");
    EXPECT_EQ(stringsOf(header.value("values").toArray().at(0)),
              QStringList({"Form name", "Inspector", "Shift", "Weather", "Arrival"}));
    const FakeHttpRequest append = session->server.requests(Route::Append)[0];
    EXPECT_EQ(append.json().value("range").toString(), "'Site visit'");
    // The form's name, then each row's value ("" when empty), text rows
    // marked as text: a typed value that looks like a formula stays one.
    EXPECT_EQ(stringsOf(append.json().value("values").toArray().at(0)),
              QStringList({"'" + *stored.formName, "'=1+1", "'Night", "'Rain", ""}));

    EXPECT_TRUE(alert->pressAction("OK"));
    settleUi();
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    EXPECT_EQ(storedForms().size(), 1);
}

// The mandatory check of Save and Export PDF, signed in or out: nothing is
// stored, no sign-in sheet comes up and Google is not asked.
TEST_F(FormSheetsExportTest, AnEmptyMandatoryRowStopsTheExportWithTheAlert)
{
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        if (signedIn)
            session->restoreSignedIn();
        PeloraFormViewController *screen = open(kTemplate);
        pick(picker(screen, 2), "Rain"); // Shift, the mandatory row, stays empty
        chooseSaveToSheets();
        AlertController *alert = AlertController::presentedAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), "Form Incomplete");
        EXPECT_EQ(alert->message(), "Please fill all the mandatory fields");
        EXPECT_EQ(screen->presentedViewController(), nullptr);
        EXPECT_EQ(BusyOverlay::current(navigation), nullptr);
        EXPECT_TRUE(alert->pressAction("OK"));
        settleUi();
        EXPECT_TRUE(storedForms().isEmpty());
        EXPECT_TRUE(session->browser.opened.isEmpty());
        EXPECT_TRUE(session->server.sheetsRoutes().isEmpty());
        navigation->popViewController(false);
        settleUi();
    }
}

TEST_F(FormSheetsExportTest, AFailedAppendEndsWithTheErrorAlert)
{
    session->restoreSignedIn();
    session->server.failNext(Route::Append, 500);
    fillAndExport();
    AlertController *alert = resultAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Error");
    EXPECT_EQ(alert->message(),
              "Form failed to save in Google Sheets. Please try again after few minutes or contact support.");
    EXPECT_EQ(BusyOverlay::current(navigation), nullptr);
    EXPECT_EQ(storedForms().size(), 1); // the form itself is kept
}

TEST_F(FormSheetsExportTest, SignedOutTheSheetSignsInAndTheExportGoesOn)
{
    PeloraFormViewController *screen = fillAndExport();
    auto *sheet = qobject_cast<CustomSheetViewController *>(screen->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet, screen->customSheetViewController());
    EXPECT_EQ(sheet->modalPresentationStyle(), PresentationStyle::FullScreen);
    EXPECT_TRUE(storedForms().isEmpty()); // nothing yet: the user may still close it
    MainScheduler::advance(CustomSheetViewController::slideSeconds);
    settleUi();

    tap(sheet->signInButton());
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    MainScheduler::advance(CustomSheetViewController::signInDelaySeconds);
    settleUi();
    // Stored when the sign-in starts, before the browser answers.
    ASSERT_EQ(storedForms().size(), 1);
    const QString formId = *storedForms()[0].formId;
    ASSERT_EQ(session->browser.opened.size(), 1);

    AlertController *alert = resultAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Success");
    EXPECT_EQ(alert->message(), kSuccessMessage);
    EXPECT_TRUE(GoogleSheetsHandler::shared().googleUser().has_value());
    EXPECT_EQ(session->server.requests(Route::Append).size(), 1);
    // Stored again after the sign-in: still the one form.
    ASSERT_EQ(storedForms().size(), 1);
    EXPECT_EQ(storedForms()[0].formId, formId);
}

TEST_F(FormSheetsExportTest, ClosingTheSignInSheetStoresAndSendsNothing)
{
    PeloraFormViewController *screen = fillAndExport();
    auto *sheet = qobject_cast<CustomSheetViewController *>(screen->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    MainScheduler::advance(CustomSheetViewController::slideSeconds);
    settleUi();
    tap(sheet->closeButton());
    MainScheduler::advance(1);
    settleUi();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_TRUE(storedForms().isEmpty());
    EXPECT_TRUE(session->browser.opened.isEmpty());
    EXPECT_TRUE(session->server.sheetsRoutes().isEmpty());

    // The same sheet comes up again for the next try.
    chooseSaveToSheets();
    EXPECT_EQ(screen->presentedViewController(), sheet);
}

// The overlay belongs to the screen's export: a screen that goes while
// Google has not answered takes it along.
TEST_F(FormSheetsExportTest, TheOverlayGoesWithTheScreen)
{
    session->restoreSignedIn();
    session->server.holdNext(Route::Create);
    fillAndExport();
    ASSERT_TRUE(GoogleTestSession::waitFor([&] { return !session->server.requests(Route::Create).isEmpty(); }));
    ASSERT_NE(BusyOverlay::current(navigation), nullptr);
    navigation->popViewController();
    settleUi();
    EXPECT_EQ(stack().size(), 1);
    EXPECT_EQ(BusyOverlay::current(navigation), nullptr);

    // The unanswered request times out here, not in a later test.
    MainScheduler::advance(6);
    EXPECT_TRUE(GoogleTestSession::waitFor([&] { return !console.lines().filter("createSpreadsheet").isEmpty(); }));
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
}
