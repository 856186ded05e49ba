/*
 * Checks that the ad holders stay inert: the ads handler, the PDF screen's handler and the ad
 * screen neither ask the ad provider for anything, call back nor log. A fake provider is made the
 * shared one for each test and removed after, and its list of requested identifiers must stay
 * empty.
 */
#include "AdProvider.h"
#include "AdViewController.h"
#include "AdsHandler.h"
#include "AppWindow.h"
#include "ConsoleLog.h"
#include "FakeAdProvider.h"
#include "NavigationController.h"
#include "SignViewController.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

class AdHoldersTest : public ::testing::Test {
protected:
    // Cleared in TearDown so no later test sees this fixture's fake.
    void SetUp() override { AdProvider::setShared(ads); }
    void TearDown() override { AdProvider::setShared(nullptr); }

    ConsoleLog::Capture console;
    std::shared_ptr<FakeAdProvider> ads = std::make_shared<FakeAdProvider>();
};

} // namespace

TEST_F(AdHoldersTest, TheAdsHandlerRequestsShowsAndReportsNothing)
{
    // Every callback bumps one counter, so any call at all shows up.
    AdsHandler handler;
    int called = 0;
    handler.adNotReady = [&] { ++called; };
    handler.adPresented = [&] { ++called; };
    handler.adDismissed = [&] { ++called; };
    handler.adFailedToPresentFullScreen = [&] { ++called; };

    // The delegate methods are driven by hand with a fake ad; none may reach a callback or leave
    // an interstitial stored.
    handler.loadAd();
    FakeInterstitialAd someAd(QStringLiteral("a1b2c3d4e5f60718"));
    handler.adDidPresentFullScreenContent(someAd);
    handler.adDidDismissFullScreenContent(someAd);
    handler.adDidFailToPresentFullScreenContent(someAd, QStringLiteral("No fill"));

    EXPECT_EQ(called, 0);
    EXPECT_EQ(handler.interstitial(), nullptr);
    EXPECT_TRUE(ads->requestedIdentifiers.isEmpty());
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST_F(AdHoldersTest, ThePDFScreenKeepsAnAdsHandlerThatLoadsNothing)
{
    AppWindow window;
    auto *navigation = new NavigationController;
    window.setRootViewController(navigation);
    window.show();
    auto *screen = new SignViewController;
    navigation->pushViewController(screen);
    settleUi();
    EXPECT_EQ(screen->adsHandler().interstitial(), nullptr);
    EXPECT_TRUE(ads->requestedIdentifiers.isEmpty());
}

TEST_F(AdHoldersTest, TheAdScreenShowsLikeAPlainScreenWithoutAnAd)
{
    AppWindow window;
    // A root screen comes first, so the ad screen is pushed above it and must still load and
    // appear.
    auto *navigation = new NavigationController(new ViewController);
    window.setRootViewController(navigation);
    window.show();
    auto *screen = new AdViewController;
    navigation->pushViewController(screen);
    settleUi();
    EXPECT_TRUE(screen->isViewLoaded());
    EXPECT_TRUE(screen->isAppeared());
    EXPECT_EQ(screen->interstitial(), nullptr);
    EXPECT_TRUE(ads->requestedIdentifiers.isEmpty());
}
