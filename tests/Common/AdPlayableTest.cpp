#include "AdPlayable.h"
#include "AdProvider.h"
#include "AdTestSupport.h"
#include "AppWindow.h"
#include "ConsoleLog.h"
#include "FakeAdProvider.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "OfflineAdNetwork.h"
#include "QtMessageCapture.h"
#include "TempRoot.h"
#include "UiTestSupport.h"
#include "ViewController.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <functional>

using namespace adtest;

namespace {

// A screen with an interstitial, wired as a form screen does it: the load
// starts at the end of viewDidLoad.
class AdScreen : public ViewController, public AdPlayable {
public:
    void viewDidLoad() override { loadInterstitial(); }
};

class AdPlayableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainScheduler::useTestClock(true);
        writeAdUnit(root.applicationSupport());
        AdProvider::setShared(ads);
        window = std::make_unique<AppWindow>();
        navigation = new NavigationController(new ViewController);
        window->setRootViewController(navigation);
        window->show();
        settleUi();
    }
    void TearDown() override
    {
        window.reset();
        settleUi();
        AdProvider::setShared(nullptr);
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
    }

    AdScreen *open()
    {
        auto *screen = new AdScreen;
        navigation->pushViewController(screen);
        settleUi();
        return screen;
    }
    void back()
    {
        navigation->popViewController();
        settleUi();
    }

    TempRoot root;
    ConsoleLog::Capture console;
    std::shared_ptr<FakeAdProvider> ads = std::make_shared<FakeAdProvider>();
    std::unique_ptr<AppWindow> window;
    NavigationController *navigation = nullptr;
};

} // namespace

TEST_F(AdPlayableTest, ThreeScreensLoadThreeInterstitialsAndShowTheOneThatFilled)
{
    QPointer<AdScreen> first = open();
    ASSERT_EQ(ads->interstitialAds.size(), 1);
    FakeInterstitialAd *ad = ads->interstitialAds[0];
    EXPECT_EQ(first->interstitialAd(), ad);
    EXPECT_EQ(ad->loads, 1);
    EXPECT_EQ(ad->delegate(), static_cast<AdDelegate *>(first.data()));
    EXPECT_EQ(ad->revenueDelegate(), static_cast<AdRevenueDelegate *>(first.data()));
    ad->failLoading();
    back();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(ads->interstitialAds[0].isNull()); // the ad went with its screen

    open();
    ASSERT_EQ(ads->interstitialAds.size(), 2);
    ads->interstitialAds[1]->finishLoading();
    ads->interstitialAds[1]->payRevenue();
    back();

    open();
    back(); // gone before its ad answered

    EXPECT_EQ(ads->interstitialTally->loads, 3);
    EXPECT_EQ(ads->interstitialTally->shows, 1);
    EXPECT_EQ(ads->requestedIdentifiers, QStringList({kUnit, kUnit, kUnit}));
    EXPECT_EQ(console.lines(), QStringList({"didFailToLoadAd", "didLoad", "didDisplay", "didPayRevenue"}));
}

TEST_F(AdPlayableTest, OneLoadAndOneShowPerScreenAlsoWhenCoveredOrToldTwice)
{
    AdScreen *screen = open();
    FakeInterstitialAd *ad = ads->interstitialAds.value(0);
    ASSERT_TRUE(ad);
    auto *cover = new ViewController;
    navigation->pushViewController(cover);
    settleUi();
    screen->loadInterstitial(); // as a screen calling it on each appearance would

    ad->finishLoading(); // shown while another screen covers the form
    ad->finishLoading(); // a network reporting the load again
    EXPECT_EQ(ad->shows, 1);
    EXPECT_EQ(navigation->topViewController(), cover);

    back(); // the screen comes into view again
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(ads->interstitialAds.size(), 1);
    EXPECT_EQ(ad->loads, 1);
    EXPECT_EQ(ad->shows, 1);
}

TEST_F(AdPlayableTest, EveryOtherOutcomeOnlyWritesItsName)
{
    struct Case {
        const char *line;
        std::function<void(AdPlayable &, FullScreenAd &)> report;
    };
    const Case cases[] = {
        {"didLoad", [](AdPlayable &p, FullScreenAd &ad) { p.didLoad(ad); }}, // loaded but not ready
        {"didFailToLoadAd", [](AdPlayable &p, FullScreenAd &) { p.didFailToLoadAd(kUnit, "No fill"); }},
        {"didDisplay", [](AdPlayable &p, FullScreenAd &ad) { p.didDisplay(ad); }},
        {"didHide", [](AdPlayable &p, FullScreenAd &ad) { p.didHide(ad); }},
        {"didClick", [](AdPlayable &p, FullScreenAd &ad) { p.didClick(ad); }},
        {"didFailToDisplay", [](AdPlayable &p, FullScreenAd &ad) { p.didFailToDisplay(ad, "gone"); }},
        {"didExpand", [](AdPlayable &p, FullScreenAd &ad) { p.didExpand(ad); }},
        {"didCollapse", [](AdPlayable &p, FullScreenAd &ad) { p.didCollapse(ad); }},
        {"didPayRevenue", [](AdPlayable &p, FullScreenAd &ad) { p.didPayRevenue(ad); }},
    };
    AdPlayable playable;
    playable.loadInterstitial();
    FakeInterstitialAd *ad = ads->interstitialAds.value(0);
    ASSERT_TRUE(ad);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        ConsoleLog::Capture lines;
        c.report(playable, *ad);
        EXPECT_EQ(lines.lines(), QStringList({c.line}));
    }
    EXPECT_EQ(ad->loads, 1);
    EXPECT_EQ(ad->shows, 0);
}

TEST_F(AdPlayableTest, WithoutAnAdNetworkNothingIsShownAndTheScreenWorksAsBefore)
{
    AdProvider::setShared(nullptr);
    QtMessageCapture log;
    AdScreen *screen = open();
    open(); // a second one, left before its ad answered
    back();
    MainScheduler::advance(1.0);

    EXPECT_EQ(console.lines(), QStringList({"didFailToLoadAd"}));
    EXPECT_TRUE(
        log.contains(QtInfoMsg, "Interstitial ad " + kUnit + " not loaded: " + OfflineAdNetwork::noFillError()));
    EXPECT_FALSE(screen->interstitialAd()->isReady());
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_TRUE(screen->isVisible());
    back();
    EXPECT_EQ(navigation->viewControllers().size(), 1);
}
