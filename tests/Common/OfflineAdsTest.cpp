#include "AdDelegate.h"
#include "AdProvider.h"
#include "AdTestSupport.h"
#include "MainScheduler.h"
#include "OfflineAdNetwork.h"
#include "QtMessageCapture.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

using namespace adtest;

namespace {

class RecordingAdDelegate : public AdDelegate {
public:
    void didLoad(FullScreenAd &) override { calls << "didLoad"; }
    void didFailToLoadAd(const QString &id, const QString &error) override
    {
        calls << "didFailToLoadAd " + id + ": " + error;
    }
    void didDisplay(FullScreenAd &) override { calls << "didDisplay"; }
    void didHide(FullScreenAd &) override { calls << "didHide"; }
    void didClick(FullScreenAd &) override { calls << "didClick"; }
    void didFailToDisplay(FullScreenAd &, const QString &error) override { calls << "didFailToDisplay: " + error; }
    void didExpand(FullScreenAd &) override { calls << "didExpand"; }
    void didCollapse(FullScreenAd &) override { calls << "didCollapse"; }
    QStringList calls;
};

struct AdKind {
    const char *name;
    std::function<std::unique_ptr<FullScreenAd>(const QString &unit)> make;
};

const AdKind kKinds[] = {
    {"App-open ad",
     [](const QString &unit) -> std::unique_ptr<FullScreenAd> { return AdProvider::shared()->makeAppOpenAd(unit); }},
    {"Interstitial ad",
     [](const QString &unit) -> std::unique_ptr<FullScreenAd> {
         return AdProvider::shared()->makeInterstitialAd(unit);
     }},
};

class OfflineAdsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainScheduler::useTestClock(true);
        AdProvider::setShared(nullptr);
    }
    void TearDown() override
    {
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
    }
    TempRoot root;
};

} // namespace

TEST_F(OfflineAdsTest, TheAppsProviderNeverFillsAndSaysSoLater)
{
    writeAdUnit(root.applicationSupport());
    for (const AdKind &kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const QString unit = AdConfiguration::adUnitIdentifier();
        ASSERT_EQ(unit, kUnit);
        auto ad = kind.make(unit);
        ASSERT_TRUE(ad);
        EXPECT_EQ(ad->adUnitIdentifier(), unit);
        RecordingAdDelegate delegate;
        ad->setDelegate(&delegate);
        QtMessageCapture capture;
        ad->loadAd();
        EXPECT_TRUE(delegate.calls.isEmpty()); // the answer comes later, as from a network
        MainScheduler::advance(0.0);
        EXPECT_EQ(delegate.calls, QStringList({"didFailToLoadAd " + unit + ": " + OfflineAdNetwork::noFillError()}));
        EXPECT_TRUE(capture.contains(QtInfoMsg, QString(kind.name) + " " + unit + " not loaded"));
        EXPECT_FALSE(ad->isReady());
        ad->showAd();
        EXPECT_EQ(delegate.calls.last(), "didFailToDisplay: " + OfflineAdNetwork::notLoadedError());
    }
}

TEST_F(OfflineAdsTest, WithoutAnAdUnitTheLoadFailsSayingSo)
{
    for (const AdKind &kind : kKinds) {
        SCOPED_TRACE(kind.name);
        auto ad = kind.make(AdConfiguration::adUnitIdentifier());
        RecordingAdDelegate delegate;
        ad->setDelegate(&delegate);
        ad->loadAd();
        MainScheduler::advance(0.0);
        EXPECT_EQ(delegate.calls, QStringList({"didFailToLoadAd : " + OfflineAdNetwork::noAdUnitError()}));
    }
}

TEST_F(OfflineAdsTest, AnAdThatIsGoneReportsNothing)
{
    for (const AdKind &kind : kKinds) {
        SCOPED_TRACE(kind.name);
        RecordingAdDelegate delegate;
        auto ad = kind.make(kUnit);
        ad->setDelegate(&delegate);
        ad->loadAd();
        ad.reset();
        MainScheduler::advance(1.0);
        EXPECT_TRUE(delegate.calls.isEmpty());
    }
}
