#pragma once

#include "AdDelegate.h"
#include "AdRevenueDelegate.h"
#include "InterstitialAd.h"

#include <QString>

#include <memory>

// A screen with an interstitial ad of its own. The screen derives from this
// (after ViewController) and calls loadInterstitial() at the end of its
// viewDidLoad. The ad is shown as soon as it has loaded, also while another
// screen covers this one; every other outcome is only written to the console.
// One load and at most one show per screen: a failed load is not retried and
// a shown ad is not loaded again. The ad lives and dies with the screen.
class AdPlayable : public AdDelegate, public AdRevenueDelegate {
public:
    AdPlayable();
    ~AdPlayable() override;
    AdPlayable(const AdPlayable &) = delete;
    AdPlayable &operator=(const AdPlayable &) = delete;

    // Makes this screen the interstitial's ad and revenue delegate and starts
    // its load. Only the first call does anything.
    void loadInterstitial();
    // The deployment's ad unit.
    QString adUnitIdentifier() const;

    // Made by the shared AdProvider on first use, for adUnitIdentifier().
    InterstitialAd *interstitialAd();
    void setInterstitialAd(std::unique_ptr<InterstitialAd> ad);

    void didLoad(FullScreenAd &ad) override;
    void didFailToLoadAd(const QString &adUnitIdentifier, const QString &error) override;
    void didDisplay(FullScreenAd &ad) override;
    void didHide(FullScreenAd &ad) override;
    void didClick(FullScreenAd &ad) override;
    void didFailToDisplay(FullScreenAd &ad, const QString &error) override;
    void didExpand(FullScreenAd &ad) override;
    void didCollapse(FullScreenAd &ad) override;
    void didPayRevenue(FullScreenAd &ad) override;

private:
    std::unique_ptr<InterstitialAd> m_interstitialAd;
    bool m_loadStarted = false;
    bool m_shown = false;
};
