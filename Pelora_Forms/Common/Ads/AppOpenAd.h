#pragma once

#include "FullScreenAd.h"

// The advertisement shown when the app opens.
class AppOpenAd : public FullScreenAd {
    Q_OBJECT
public:
    using FullScreenAd::FullScreenAd;
};
