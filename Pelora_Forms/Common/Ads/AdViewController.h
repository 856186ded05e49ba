#pragma once

#include "InterstitialAd.h"
#include "ViewController.h"

#include <memory>

// A screen that can hold an interstitial ad; it starts with none and adds
// nothing to the screen lifecycle.
class AdViewController : public ViewController {
    Q_OBJECT
public:
    explicit AdViewController(QWidget *parent = nullptr);
    ~AdViewController() override;

    InterstitialAd *interstitial() const { return m_interstitial.get(); }
    void setInterstitial(std::unique_ptr<InterstitialAd> interstitial) { m_interstitial = std::move(interstitial); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::unique_ptr<InterstitialAd> m_interstitial;
};
