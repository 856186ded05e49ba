#pragma once

#include "AdDelegate.h"
#include "AdProvider.h"
#include "AdRevenueDelegate.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

// Loads and shows counted over several ads, also after they are gone.
struct FakeAdTally {
    int loads = 0;
    int shows = 0;
};

// A full-screen ad the test answers for: it counts loads and shows, and the
// test decides when (and whether) the network "fills" it.
template <typename Ad> class FakeFullScreenAd : public Ad {
public:
    explicit FakeFullScreenAd(const QString &adUnitIdentifier, std::shared_ptr<FakeAdTally> tally = {})
        : Ad(adUnitIdentifier), m_tally(tally ? std::move(tally) : std::make_shared<FakeAdTally>())
    {
    }

    int loads = 0;
    int shows = 0;
    bool ready = false;

    void loadAd() override
    {
        ++loads;
        ++m_tally->loads;
    }
    bool isReady() const override { return ready; }
    void showAd() override
    {
        ++shows;
        ++m_tally->shows;
        if (this->delegate())
            this->delegate()->didDisplay(*this);
    }

    // Test side: what the ad network would report.
    void finishLoading()
    {
        ready = true;
        if (this->delegate())
            this->delegate()->didLoad(*this);
    }
    void failLoading(const QString &error = QStringLiteral("No fill"))
    {
        if (this->delegate())
            this->delegate()->didFailToLoadAd(this->adUnitIdentifier(), error);
    }
    void payRevenue()
    {
        if (this->revenueDelegate())
            this->revenueDelegate()->didPayRevenue(*this);
    }

private:
    std::shared_ptr<FakeAdTally> m_tally;
};

class FakeAppOpenAd : public FakeFullScreenAd<AppOpenAd> {
public:
    using FakeFullScreenAd::FakeFullScreenAd;
};

class FakeInterstitialAd : public FakeFullScreenAd<InterstitialAd> {
public:
    using FakeFullScreenAd::FakeFullScreenAd;
};

// Put in place with AdProvider::setShared(provider); every ad it made stays
// reachable (while alive) in appOpenAds / interstitialAds, in the order made,
// and its loads and shows are summed in the tallies for good.
class FakeAdProvider : public AdProvider {
public:
    std::unique_ptr<AppOpenAd> makeAppOpenAd(const QString &adUnitIdentifier) override
    {
        auto ad = std::make_unique<FakeAppOpenAd>(adUnitIdentifier, appOpenTally);
        requestedIdentifiers.append(adUnitIdentifier);
        appOpenAds.append(ad.get());
        return ad;
    }
    std::unique_ptr<InterstitialAd> makeInterstitialAd(const QString &adUnitIdentifier) override
    {
        auto ad = std::make_unique<FakeInterstitialAd>(adUnitIdentifier, interstitialTally);
        requestedIdentifiers.append(adUnitIdentifier);
        interstitialAds.append(ad.get());
        return ad;
    }

    QStringList requestedIdentifiers;
    QList<QPointer<FakeAppOpenAd>> appOpenAds;
    QList<QPointer<FakeInterstitialAd>> interstitialAds;
    std::shared_ptr<FakeAdTally> appOpenTally = std::make_shared<FakeAdTally>();
    std::shared_ptr<FakeAdTally> interstitialTally = std::make_shared<FakeAdTally>();
};
