/*
 * Drives the Google sign-in row inside a window, with a GoogleTestSession providing a fake server
 * and browser and a TempRoot keeping settings apart. Signed out, tapping the row's button presents
 * a full-screen sheet that slides up and down over CustomSheetViewController::slideSeconds on the
 * scheduler's clock. The sheet's sign-in button dismisses it at once and opens the browser half a
 * second later. Signed in, a tap signs out with no sheet. The tests also check the title and
 * picture after each change, which rows follow the shared sign-in state, and the alert shown
 * without an OAuth client.
 */
#include "AlertController.h"
#include "AppWindow.h"
#include "CustomSheetViewController.h"
#include "GoogleSiginInButtonView.h"
#include "GoogleSignInButton.h"
#include "GoogleTestSession.h"
#include "PeloraGoogleSignIn.h"
#include "SignedOutGoogleSignInClient.h"
#include "TempRoot.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

using Route = FakeGoogleServer::Route;

// Shows a root view controller with a vertical layout, to which each test adds its rows.
class GoogleSignInRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settleUi();
    }
    // The window is released and pending UI work is processed here, before the session and
    // TempRoot members are destroyed.
    void TearDown() override
    {
        window.reset();
        settleUi();
    }

    // The row is parented to root and placed in rows, and the UI is settled before returning so
    // its geometry can be checked at once.
    PeloraGoogleSignIn *makeRow()
    {
        auto *row = new PeloraGoogleSignIn(root);
        rows->addWidget(row);
        row->show();
        settleUi();
        return row;
    }
    CustomSheetViewController *presentedSheet() const
    {
        return qobject_cast<CustomSheetViewController *>(root->presentedViewController());
    }
    // Clicks the widget's centre. An ASSERT_NE inside a void helper ends only the helper, not the
    // test.
    static void tap(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settleUi();
    }
    // Lets the sheet's slide or the sign-in delay run out.
    static void advance(double seconds)
    {
        // Moves the main scheduler's clock forward instead of waiting in real time, so timed
        // slides and delays finish predictably.
        MainScheduler::advance(seconds);
        settleUi();
    }

    TempRoot tempRoot;
    GoogleTestSession session;
    std::unique_ptr<AppWindow> window = std::make_unique<AppWindow>();
    ViewController *root = new ViewController;
    QVBoxLayout *rows = new QVBoxLayout(root);
};

} // namespace

TEST_F(GoogleSignInRowTest, ASignedOutRowOffersTheSignInAndItsSheetClosesWithoutSigningIn)
{
    PeloraGoogleSignIn *row = makeRow();
    GoogleSiginInButtonView *button = row->googleSignIn();
    EXPECT_EQ(button->titleText(), "Sign in with Google to enable Sheets");
    EXPECT_TRUE(button->image().isNull());
    EXPECT_EQ(button->font().pixelSize(), 17);
    EXPECT_GE(row->height(), 44);
    EXPECT_EQ(row->stackView()->geometry(), QRect(0, 0, row->width(), 44));

    int closures = 0;
    // The sheet is opened twice, closed first by its close button and then by a click on the
    // backdrop. Neither way runs the sign-in closure or opens the browser.
    for (const bool byBackdrop : {false, true}) {
        SCOPED_TRACE(byBackdrop);
        tap(button);
        CustomSheetViewController *sheet = presentedSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->modalPresentationStyle(), PresentationStyle::FullScreen);
        sheet->setSignInTappedClosure([&closures] { ++closures; });
        // The sheet starts with its top at the controller's height, just past the bottom edge.
        EXPECT_EQ(sheet->sheetView()->y(), sheet->height()); // below the bottom edge until it has slid up
        advance(CustomSheetViewController::slideSeconds);
        EXPECT_EQ(sheet->sheetView()->geometry(),
                  QRect(0, sheet->height() - 300, sheet->width(), CustomSheetViewController::sheetHeight));
        EXPECT_EQ(sheet->findChild<QLabel *>("sheetTitleLabel")->text(), "Sign in to use Google Sheets");

        if (byBackdrop)
            QTest::mouseClick(sheet->visualEffectView(), Qt::LeftButton, {}, QPoint(10, 10));
        else
            tap(sheet->closeButton());
        settleUi();
        EXPECT_EQ(presentedSheet(), sheet); // it slides down first
        advance(CustomSheetViewController::slideSeconds);
        EXPECT_EQ(root->presentedViewController(), nullptr);
        // An extra second lets anything delayed after closing run before the next round or the
        // final checks.
        advance(1);
    }
    EXPECT_EQ(closures, 0);
    EXPECT_TRUE(session.browser.opened.isEmpty());
    EXPECT_EQ(GoogleSheetsHandler::shared().signedInState(), GoogleSignedInState::signedOut);
}

TEST_F(GoogleSignInRowTest, SigningInThroughTheSheetTurnsTheRowToSignOutWithThePicture)
{
    PeloraGoogleSignIn *row = makeRow();
    tap(row->googleSignIn());
    CustomSheetViewController *sheet = presentedSheet();
    ASSERT_NE(sheet, nullptr);
    advance(CustomSheetViewController::slideSeconds);

    tap(sheet->signInButton());
    EXPECT_EQ(root->presentedViewController(), nullptr); // gone at once
    // The browser opens only once 0.5 s have passed: nothing at 0.49, one page at 0.50.
    advance(0.49);
    EXPECT_TRUE(session.browser.opened.isEmpty());
    advance(0.01);
    ASSERT_EQ(session.browser.opened.size(), 1);

    // Sign-in completes over the fake server, so the test polls rather than advancing the clock.
    ASSERT_TRUE(GoogleTestSession::waitFor(
        [&] { return GoogleSheetsHandler::shared().signedInState() == GoogleSignedInState::signedIn; }));
    EXPECT_EQ(row->googleSignIn()->titleText(), "Sign out Google to disable sheets");
    // The row shows the fake server's picture URL for the account and, once the picture loads, a
    // 30 by 30 image.
    EXPECT_EQ(row->googleSignIn()->profilePictureURL(), session.server.url("/a/ada-picture=s30-c"));
    ASSERT_TRUE(GoogleTestSession::waitFor([&] { return !row->googleSignIn()->image().isNull(); }));
    EXPECT_EQ(row->googleSignIn()->image().size(), QSize(30, 30));
}

TEST_F(GoogleSignInRowTest, ARowBuiltAfterARestoreShowsTheAccountAndSignsOutAtOnce)
{
    // restoreSignedIn sets up a signed-in account before the row exists, so the row must show the
    // account from the start.
    session.restoreSignedIn();
    PeloraGoogleSignIn *row = makeRow();
    GoogleSiginInButtonView *button = row->googleSignIn();
    EXPECT_EQ(button->titleText(), "Sign out Google to disable sheets");
    ASSERT_TRUE(GoogleTestSession::waitFor([&] { return !button->image().isNull(); }));

    tap(button);
    EXPECT_EQ(root->presentedViewController(), nullptr); // no question asked
    EXPECT_EQ(GoogleSheetsHandler::shared().signedInState(), GoogleSignedInState::signedOut);
    EXPECT_EQ(button->titleText(), "Sign in with Google to enable Sheets");
    EXPECT_TRUE(button->image().isNull());
    EXPECT_FALSE(button->profilePictureURL().has_value());
    // Signing out also clears the stored secret.
    EXPECT_FALSE(session.store->secret().has_value());
}

TEST_F(GoogleSignInRowTest, OnlyTheLastButtonFollowsSignInsButEachRowRefreshesItselfOnSignOut)
{
    PeloraGoogleSignIn *settingsRow = makeRow();
    PeloraGoogleSignIn *formRow = makeRow();
    int completions = 0;
    // The sign-in is started in code, not from a row. Only formRow, the last row made, shows it,
    // while settingsRow keeps its signed-out title.
    GoogleSheetsHandler::shared().signIn([&completions](std::optional<GoogleError>) { ++completions; });
    ASSERT_TRUE(GoogleTestSession::waitFor([&] { return completions == 1; }));
    EXPECT_EQ(formRow->googleSignIn()->titleText(), "Sign out Google to disable sheets");
    EXPECT_EQ(settingsRow->googleSignIn()->titleText(), "Sign in with Google to enable Sheets");

    // The shared state is signed in, so tapping the outdated row signs out instead of opening the
    // sheet, and both rows update.
    tap(settingsRow->googleSignIn()); // signed in: this signs out
    EXPECT_EQ(GoogleSheetsHandler::shared().signedInState(), GoogleSignedInState::signedOut);
    EXPECT_EQ(settingsRow->googleSignIn()->titleText(), "Sign in with Google to enable Sheets");
    EXPECT_EQ(formRow->googleSignIn()->titleText(), "Sign in with Google to enable Sheets");
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(GoogleSignInRowTest, APictureThatCannotBeReadLeavesTheOneShown)
{
    PeloraGoogleSignIn *row = makeRow();
    GoogleSiginInButtonView *button = row->googleSignIn();
    button->setProfilePictureURL(session.server.url("/a/first=s30-c"));
    ASSERT_TRUE(GoogleTestSession::waitFor([&] { return !button->image().isNull(); }));
    const QImage shown = button->image();

    // The next picture request fails with 404. Waiting for the second request and a few settle
    // passes gives the failure time to reach the button before its image is compared.
    session.server.failNext(Route::Picture, 404);
    button->setProfilePictureURL(session.server.url("/a/second=s30-c"));
    ASSERT_TRUE(GoogleTestSession::waitFor([&] { return session.server.requests(Route::Picture).size() == 2; }));
    for (int i = 0; i < 5; ++i)
        settleUi();
    EXPECT_EQ(button->image(), shown);
}

TEST_F(GoogleSignInRowTest, WithoutAnOAuthClientTheSheetSaysSoInsteadOfSigningIn)
{
    // A client without configuration replaces the shared one, so sign-in cannot start.
    GoogleSignInClient::setShared(std::make_shared<SignedOutGoogleSignInClient>(GoogleSignInConfiguration{}));
    PeloraGoogleSignIn *row = makeRow();
    tap(row->googleSignIn());
    CustomSheetViewController *sheet = presentedSheet();
    ASSERT_NE(sheet, nullptr);
    advance(CustomSheetViewController::slideSeconds);
    int closures = 0;
    sheet->setSignInTappedClosure([&closures] { ++closures; });

    tap(sheet->signInButton());
    AlertController *alert = AlertController::presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Google sign-in unavailable");
    EXPECT_TRUE(alert->message().contains("no Google OAuth client"));
    EXPECT_TRUE(alert->pressAction("OK"));
    settleUi();
    advance(1);
    // Dismissing the alert leaves the sheet up and the closure uncalled.
    EXPECT_EQ(presentedSheet(), sheet); // still there, to close or to try later
    EXPECT_EQ(closures, 0);
}
