/*
 * Checks the app-open ad that the shared AdProvider makes by default. Loading never fills: the
 * failure reaches the delegate only on a later scheduler turn, carrying the unit id and
 * OfflineAppOpenAd::noFillError, and an info message names the unit. Showing an ad that is not
 * ready reports a display failure. An ad destroyed before the deferred failure runs must call
 * nothing.
 */
#include "AdConfiguration.h"
#include "AdDelegate.h"
#include "AdProvider.h"
#include "MainScheduler.h"
#include "OfflineAppOpenAd.h"
#include "QtMessageCapture.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Records each callback as one line, in order, so a test can compare the whole sequence.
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
    void didFailToDisplay(FullScreenAd &, const QString &) override { calls << "didFailToDisplay"; }
    void didExpand(FullScreenAd &) override { calls << "didExpand"; }
    void didCollapse(FullScreenAd &) override { calls << "didCollapse"; }
    QStringList calls;
};

class OfflineAppOpenAdTest : public ::testing::Test {
protected:
    void SetUp() override { MainScheduler::useTestClock(true); }
    void TearDown() override { MainScheduler::useTestClock(false); }
};

} // namespace

TEST_F(OfflineAppOpenAdTest, TheAppsProviderNeverFillsAndSaysSoLater)
{
    // After clearing the shared provider, shared() must still give a provider that makes ads.
    AdProvider::setShared(nullptr);
    const QString unit = AdConfiguration::adUnitIdentifier();
    EXPECT_EQ(unit.size(), 16);
    auto ad = AdProvider::shared()->makeAppOpenAd(unit);
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->adUnitIdentifier(), unit);
    RecordingAdDelegate delegate;
    ad->setDelegate(&delegate);
    QtMessageCapture capture;
    ad->loadAd();
    EXPECT_TRUE(delegate.calls.isEmpty()); // the answer comes later, as from a network
    // Advancing by zero runs the deferred failure without moving time.
    MainScheduler::advance(0.0);
    EXPECT_EQ(delegate.calls, QStringList({"didFailToLoadAd " + unit + ": " + OfflineAppOpenAd::noFillError()}));
    EXPECT_TRUE(capture.contains(QtInfoMsg, unit));
    EXPECT_FALSE(ad->isReady());
    ad->showAd();
    EXPECT_EQ(delegate.calls.last(), "didFailToDisplay");
}

TEST_F(OfflineAppOpenAdTest, AnAdThatIsGoneReportsNothing)
{
    RecordingAdDelegate delegate;
    auto ad = AdProvider::shared()->makeAppOpenAd(AdConfiguration::adUnitIdentifier());
    ad->setDelegate(&delegate);
    ad->loadAd();
    // The ad is destroyed while its failure is still queued; the delegate must hear nothing when
    // the queue runs.
    ad.reset();
    MainScheduler::advance(1.0);
    EXPECT_TRUE(delegate.calls.isEmpty());
}
