#include "AdConfiguration.h"
#include "AdProvider.h"
#include "FakeAdProvider.h"
#include "OfflineAppOpenAd.h"

#include <gtest/gtest.h>

namespace {

class CountingDelegate : public AdDelegate, public AdRevenueDelegate {
public:
    void didLoad(FullScreenAd &ad) override
    {
        ++loaded;
        if (ad.isReady())
            ad.showAd();
    }
    void didFailToLoadAd(const QString &, const QString &) override { ++failed; }
    void didDisplay(FullScreenAd &) override { ++displayed; }
    void didHide(FullScreenAd &) override {}
    void didClick(FullScreenAd &) override {}
    void didFailToDisplay(FullScreenAd &, const QString &) override {}
    void didExpand(FullScreenAd &) override {}
    void didCollapse(FullScreenAd &) override {}
    void didPayRevenue(FullScreenAd &) override { ++revenue; }
    int loaded = 0, failed = 0, displayed = 0, revenue = 0;
};

} // namespace

TEST(AdProvider, ATestProviderTakesOverUntilTheAppsOwnIsPutBack)
{
    auto fake = std::make_shared<FakeAdProvider>();
    AdProvider::setShared(fake);
    auto ad = AdProvider::shared()->makeAppOpenAd(AdConfiguration::adUnitIdentifier());
    ASSERT_EQ(fake->appOpenAds.size(), 1);
    EXPECT_EQ(fake->requestedIdentifiers, QStringList({AdConfiguration::adUnitIdentifier()}));
    FakeAppOpenAd *fakeAd = fake->appOpenAds.first();
    EXPECT_EQ(fakeAd, ad.get());

    CountingDelegate delegate;
    ad->setDelegate(&delegate);
    ad->setRevenueDelegate(&delegate);
    ad->loadAd();
    fakeAd->finishLoading();
    fakeAd->payRevenue();
    EXPECT_EQ(fakeAd->loads, 1);
    EXPECT_EQ(delegate.loaded, 1);
    EXPECT_EQ(fakeAd->shows, 1);
    EXPECT_EQ(delegate.displayed, 1);
    EXPECT_EQ(delegate.revenue, 1);
    ad.reset();
    EXPECT_TRUE(fake->appOpenAds.first().isNull());

    AdProvider::setShared(nullptr);
    auto own = AdProvider::shared()->makeAppOpenAd(AdConfiguration::adUnitIdentifier());
    EXPECT_NE(dynamic_cast<OfflineAppOpenAd *>(own.get()), nullptr);
}
