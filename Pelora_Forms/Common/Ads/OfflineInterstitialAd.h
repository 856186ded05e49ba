#pragma once

#include "InterstitialAd.h"

// An interstitial ad with no network behind it (see OfflineAdNetwork): it
// never fills and is never ready.
class OfflineInterstitialAd : public InterstitialAd {
    Q_OBJECT
public:
    using InterstitialAd::InterstitialAd;

    void loadAd() override;
    bool isReady() const override { return false; }
    void showAd() override;
};
