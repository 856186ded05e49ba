#pragma once

#include "AdDelegate.h"
#include "AdProvider.h"
#include "AdRevenueDelegate.h"

#include <QList>
#include <QPointer>

// An app-open ad the test answers for: it counts loads and shows, and the
// test decides when (and whether) the network "fills" it.
class FakeAppOpenAd : public AppOpenAd {
public:
    using AppOpenAd::AppOpenAd;

    int loads = 0;
    int shows = 0;
    bool ready = false;

    void loadAd() override { ++loads; }
    bool isReady() const override { return ready; }
    void showAd() override
    {
        ++shows;
        if (delegate())
            delegate()->didDisplay(*this);
    }

    // Test side: what the ad network would report.
    void finishLoading()
    {
        ready = true;
        if (delegate())
            delegate()->didLoad(*this);
    }
    void failLoading(const QString &error = QStringLiteral("No fill"))
    {
        if (delegate())
            delegate()->didFailToLoadAd(adUnitIdentifier(), error);
    }
    void payRevenue()
    {
        if (revenueDelegate())
            revenueDelegate()->didPayRevenue(*this);
    }
};

// Put in place with AdProvider::setShared(provider); every ad it made stays
// reachable (while alive) in appOpenAds.
class FakeAdProvider : public AdProvider {
public:
    std::unique_ptr<AppOpenAd> makeAppOpenAd(const QString &adUnitIdentifier) override
    {
        auto ad = std::make_unique<FakeAppOpenAd>(adUnitIdentifier);
        requestedIdentifiers.append(adUnitIdentifier);
        appOpenAds.append(ad.get());
        return ad;
    }

    QStringList requestedIdentifiers;
    QList<QPointer<FakeAppOpenAd>> appOpenAds;
};
