#pragma once

#include "AppOpenAd.h"
#include "InterstitialAd.h"

#include <QString>

#include <memory>

// Makes the app's ad objects, each for one ad unit. The shared provider is
// the app's offline one unless a test (or a build with an ad network) puts
// another in place.
class AdProvider {
public:
    virtual ~AdProvider() = default;

    virtual std::unique_ptr<AppOpenAd> makeAppOpenAd(const QString &adUnitIdentifier) = 0;
    virtual std::unique_ptr<InterstitialAd> makeInterstitialAd(const QString &adUnitIdentifier) = 0;

    static std::shared_ptr<AdProvider> shared();
    // None puts the offline provider back.
    static void setShared(std::shared_ptr<AdProvider> provider);
};
