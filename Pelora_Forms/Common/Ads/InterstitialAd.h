#pragma once

#include "FullScreenAd.h"

// The advertisement a screen shows over itself once it has loaded.
class InterstitialAd : public FullScreenAd {
    Q_OBJECT
public:
    using FullScreenAd::FullScreenAd;
};
