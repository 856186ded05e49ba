#pragma once

#include "AppOpenAd.h"

// An app-open ad with no network behind it (see OfflineAdNetwork): it never
// fills and is never ready.
class OfflineAppOpenAd : public AppOpenAd {
    Q_OBJECT
public:
    using AppOpenAd::AppOpenAd;

    void loadAd() override;
    bool isReady() const override { return false; }
    void showAd() override;
};
