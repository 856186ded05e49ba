#pragma once

#include "FullScreenContentDelegate.h"
#include "InterstitialAd.h"

#include <QObject>

#include <functional>
#include <memory>

// The ad holder of the PDF generation screen. It requests nothing: its
// interstitial stays empty, its actions are never called and its
// presentation callbacks do nothing.
class AdsHandler : public QObject, public FullScreenContentDelegate {
    Q_OBJECT
public:
    explicit AdsHandler(QObject *parent = nullptr);
    ~AdsHandler() override;

    InterstitialAd *interstitial() const { return m_interstitial.get(); }
    void setInterstitial(std::unique_ptr<InterstitialAd> interstitial) { m_interstitial = std::move(interstitial); }

    std::function<void()> adNotReady;
    std::function<void()> adPresented;
    std::function<void()> adDismissed;
    std::function<void()> adFailedToPresentFullScreen;

    // Makes a request and drops it: nothing is loaded or shown.
    void loadAd();

    void adDidPresentFullScreenContent(FullScreenAd &ad) override;
    void adDidDismissFullScreenContent(FullScreenAd &ad) override;
    void adDidFailToPresentFullScreenContent(FullScreenAd &ad, const QString &error) override;

private:
    std::unique_ptr<InterstitialAd> m_interstitial;
};
