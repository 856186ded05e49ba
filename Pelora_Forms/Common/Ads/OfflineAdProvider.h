#pragma once

#include "AdProvider.h"

// The app's provider: there is no ad network, so no ad ever fills.
class OfflineAdProvider : public AdProvider {
public:
    std::unique_ptr<AppOpenAd> makeAppOpenAd(const QString &adUnitIdentifier) override;
    std::unique_ptr<InterstitialAd> makeInterstitialAd(const QString &adUnitIdentifier) override;
};
