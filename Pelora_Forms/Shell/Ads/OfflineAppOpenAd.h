#pragma once

#include "AppOpenAd.h"

// An app-open ad with no network behind it: each load fails on the next
// turn of the main loop with "no fill", it is never ready, and showing it
// reports that there is nothing to show.
class OfflineAppOpenAd : public AppOpenAd {
    Q_OBJECT
public:
    using AppOpenAd::AppOpenAd;

    void loadAd() override;
    bool isReady() const override { return false; }
    void showAd() override;

    static QString noFillError();
};
