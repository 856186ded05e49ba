/*
 * Starts the app delegate as main() would, in a temporary root, and checks what the first and
 * later starts show: the landing screen on a fresh profile, else a splash that hands over to five
 * tabs only once its animation has played. The main scheduler runs on a test clock, so
 * MainScheduler::advance moves time and the splash ends exactly when a test says. A fake sign-in
 * client stands in for the shared one where a test installs it, showing that a previous sign-in is
 * restored at launch and that opened URLs are passed to it.
 */
#include "AppDelegate.h"
#include "AnimationView.h"
#include "AppWindow.h"
#include "Color.h"
#include "ConsoleLog.h"
#include "GoogleSheetsHandler.h"
#include "GoogleSignInClient.h"
#include "KuvButton.h"
#include "LandingViewController.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "SettingsStore.h"
#include "SplashViewController.h"
#include "TabBarController.h"
#include "TabCoordinator.h"
#include "TempRoot.h"
#include "UiAppearance.h"
#include "UiTestSupport.h"
#include "UserDefaultHandler.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A sign-in client that restores a chosen user and records the URLs it gets.
class FakeSignInClient : public GoogleSignInClient {
public:
    std::optional<GoogleUser> previousUser;
    bool handles = false;
    QList<QUrl> urls;

    // Calls back at once, inside the call, with whatever previousUser holds.
    void restorePreviousSignIn(std::function<void(std::optional<GoogleUser>)> completion) override
    {
        completion(previousUser);
    }
    // Records every URL and answers with handles, which the app must pass on from openURL.
    bool handleURL(const QUrl &url) override
    {
        urls.append(url);
        return handles;
    }
};

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainScheduler::useTestClock(true);
        // A user set beforehand, so a test can see whether launching keeps or clears it.
        GoogleSheetsHandler::shared().setGoogleUser(GoogleUser{"old", "", ""});
    }
    void TearDown() override
    {
        // Lets pending UI work finish before the shared client, the animation folder and the clock
        // are put back.
        settleUi();
        GoogleSignInClient::setShared(nullptr);
        AnimationView::setBundleFolder({});
        MainScheduler::useTestClock(false);
    }

    // One start of the app, as main() makes it.
    static std::shared_ptr<AppDelegate> launch()
    {
        auto delegate = std::make_shared<AppDelegate>();
        // Launching must succeed; settleUi then lets the first screen appear before the test
        // looks.
        EXPECT_TRUE(delegate->didFinishLaunching());
        settleUi();
        return delegate;
    }

    static std::shared_ptr<SettingsStore> defaults() { return UserDefaultHandler::shared().defaults(); }

    static LandingViewController *landingOf(const AppDelegate &app)
    {
        auto *navigation = qobject_cast<NavigationController *>(app.window()->rootViewController());
        return navigation ? qobject_cast<LandingViewController *>(navigation->topViewController()) : nullptr;
    }
    static SplashViewController *splashOf(const AppDelegate &app)
    {
        return qobject_cast<SplashViewController *>(app.window()->rootViewController());
    }
    static TabBarController *tabsOf(const AppDelegate &app)
    {
        return qobject_cast<TabBarController *>(app.window()->rootViewController());
    }

    // Plays the splash to its end; the tabs must not come a moment sooner.
    static void playSplashToTheEnd(AppDelegate &app)
    {
        // An ASSERT in a void helper only returns from the helper; the calling test goes on.
        SplashViewController *splash = splashOf(app);
        ASSERT_NE(splash, nullptr);
        ASSERT_TRUE(splash->animationView()->isLoaded());
        const double duration = splash->animationView()->duration();
        // Stops 0.05 before the end, then moves 0.1 more: with a duration of 3, time goes to 2.95,
        // where the splash must still be up and no tabs made, then to 3.05.
        MainScheduler::advance(duration - 0.05);
        settleUi();
        EXPECT_EQ(splashOf(app), splash);
        EXPECT_EQ(app.tabCoordinator(), nullptr);
        MainScheduler::advance(0.1);
        settleUi();
    }

    TempRoot root;
    ConsoleLog::Capture console;
};

} // namespace

TEST_F(AppDelegateTest, AFreshProfileShowsTheLandingWithTheFirstLaunchAlreadyRecorded)
{
    auto app = launch();
    auto *navigation = qobject_cast<NavigationController *>(app->window()->rootViewController());
    ASSERT_NE(navigation, nullptr);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    LandingViewController *landing = landingOf(*app);
    ASSERT_NE(landing, nullptr);
    EXPECT_TRUE(landing->isAppeared());
    EXPECT_EQ(landing->coordinatorDelegate(), app);
    EXPECT_TRUE(app->window()->isVisible());
    EXPECT_EQ(AppWindow::keyWindow(), app->window());
    EXPECT_EQ(UiAppearance::tintColor(), appBlueColor());
    // The app icon in the sizes a desktop shows it at, on the window too.
    const QList<QSize> iconSizes = app->window()->windowIcon().availableSizes();
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(iconSizes.contains(QSize(side, side))) << side;
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    // Recorded before "Continue".
    EXPECT_EQ(defaults()->boolValue("launcedOnce"), true);
    EXPECT_EQ(defaults()->integerValue("Interest"), 1000);
    EXPECT_EQ(defaults()->integerValue("Location"), 500);
    EXPECT_EQ(defaults()->stringValue("SavedAppVersion"), QString("3.4.2"));
    EXPECT_EQ(defaults()->integerValue("RATE_NUMBER_OF_RUNS"), 0);
    // No client restores a user here, so the one set in SetUp is gone after launch.
    EXPECT_FALSE(GoogleSheetsHandler::shared().googleUser().has_value());
    EXPECT_EQ(GoogleSheetsHandler::shared().signedInState(), GoogleSignedInState::signedOut);
}

TEST_F(AppDelegateTest, QuittingOnTheLandingThenStartingAgainShowsTheSplashThenTheTabs)
{
    // The first start records the launch flag and is dropped at once, so the second finds it set.
    launch().reset();
    settleUi();
    auto app = launch();
    EXPECT_EQ(landingOf(*app), nullptr);
    ASSERT_NE(splashOf(*app), nullptr);
    EXPECT_TRUE(splashOf(*app)->isAppeared());
    playSplashToTheEnd(*app);
    TabBarController *tabs = tabsOf(*app);
    ASSERT_NE(tabs, nullptr);
    EXPECT_NE(app->tabCoordinator(), nullptr);
    EXPECT_EQ(tabs->viewControllers().size(), 5);
    EXPECT_TRUE(tabs->isAppeared());
    EXPECT_EQ(UiAppearance::tabBarTitleFont().pixelSize(), 12);
    // Counted, not just found: the splash ending must log once.
    EXPECT_EQ(console.lines().count("Animation finished!"), 1);
}

TEST_F(AppDelegateTest, AFalseFlagShowsTheLandingAtEveryStartAndIsNotRewritten)
{
    // An explicit false is not taken as a missing key: the landing comes back and the first-launch
    // values are never written.
    defaults()->setBool("launcedOnce", false);
    for (int start = 0; start < 2; ++start) {
        auto app = launch();
        EXPECT_NE(landingOf(*app), nullptr);
        EXPECT_EQ(defaults()->boolValue("launcedOnce"), false);
        EXPECT_FALSE(defaults()->contains("Interest"));
        EXPECT_FALSE(defaults()->contains("Location"));
    }
}

TEST_F(AppDelegateTest, ContinueSwapsToTheSplashAtOnceAndTheTabsFollowOnlyAtTheEnd)
{
    auto app = launch();
    QPointer<LandingViewController> landing = landingOf(*app);
    ASSERT_TRUE(landing);
    // QTest::mouseClick presses at the widget's centre, so the button is given a size for the
    // click to land on it.
    landing->scanButton()->resize(200, 56);
    QTest::mouseClick(landing->scanButton(), Qt::LeftButton);
    ASSERT_NE(splashOf(*app), nullptr); // the root changed within the tap
    settleUi();
    EXPECT_FALSE(landing); // the landing screen is gone
    EXPECT_TRUE(splashOf(*app)->isAppeared());
    playSplashToTheEnd(*app);
    EXPECT_NE(tabsOf(*app), nullptr);
    EXPECT_TRUE(console.contains("Animation finished!"));
}

TEST_F(AppDelegateTest, AMissingOrBrokenSplashAnimationStillLeadsToTheTabs)
{
    defaults()->setBool("launcedOnce", true);
    // A null array means no form.json at all; the other is JSON cut off midway.
    for (const QByteArray &content : {QByteArray(), QByteArray("{\"v\":\"5.7.4\",\"fr\":30,\"layers\":[")}) {
        SCOPED_TRACE(content.isNull() ? "missing" : "broken");
        QTemporaryDir bundle;
        if (!content.isNull()) {
            QFile file(bundle.path() + "/form.json");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        AnimationView::setBundleFolder(bundle.path());
        auto app = launch();
        ASSERT_NE(splashOf(*app), nullptr);
        EXPECT_FALSE(splashOf(*app)->animationView()->isLoaded());
        // Advancing by nothing is enough: an animation that never loaded hands over to the tabs
        // without waiting.
        MainScheduler::advance(0);
        settleUi();
        EXPECT_NE(tabsOf(*app), nullptr);
    }
}

TEST_F(AppDelegateTest, AnInterruptedSplashNeverShowsTheTabs)
{
    defaults()->setBool("launcedOnce", true);
    auto app = launch();
    ASSERT_NE(splashOf(*app), nullptr);
    splashOf(*app)->animationView()->stop();
    // Long after the stop the splash must still be up, since a stopped animation never reports its
    // end.
    MainScheduler::advance(30);
    settleUi();
    EXPECT_NE(splashOf(*app), nullptr);
    EXPECT_EQ(app->tabCoordinator(), nullptr);
    EXPECT_FALSE(console.contains("Animation finished!"));
}

TEST_F(AppDelegateTest, ThePreviousSignInIsRestoredAndURLsGoToTheSignInClient)
{
    auto client = std::make_shared<FakeSignInClient>();
    client->previousUser = GoogleUser{"42", "someone@example.com", "Some One"};
    GoogleSignInClient::setShared(client);
    auto app = launch();
    EXPECT_EQ(GoogleSheetsHandler::shared().googleUser(), client->previousUser);
    EXPECT_EQ(GoogleSheetsHandler::shared().signedInState(), GoogleSignedInState::signedIn);

    const QUrl url("com.googleusercontent.apps.1:/oauth2redirect?code=abc");
    // openURL returns whatever the client answers, and both calls reach it, first refused then
    // handled.
    EXPECT_FALSE(app->openURL(url));
    client->handles = true;
    EXPECT_TRUE(app->openURL(url));
    EXPECT_EQ(client->urls, QList<QUrl>({url, url}));

    // With the shared client reset, the same URL is no longer handled.
    GoogleSignInClient::setShared(nullptr); // the shipped client
    EXPECT_FALSE(app->openURL(url));
}
