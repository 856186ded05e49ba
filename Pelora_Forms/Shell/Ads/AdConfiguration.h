#pragma once

#include <QString>

// Deployment settings of the advertising.
struct AdConfiguration {
    AdConfiguration() = delete;

    // The one ad unit that serves both the app-open and the interstitial ad.
    static QString adUnitIdentifier();
};
