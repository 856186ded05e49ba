#pragma once

#include <QString>

class FullScreenAd;

// What a full-screen ad reports about its presentation: it came on screen,
// it was dismissed, or it could not be presented.
class FullScreenContentDelegate {
public:
    virtual ~FullScreenContentDelegate() = default;

    virtual void adDidPresentFullScreenContent(FullScreenAd &ad) = 0;
    virtual void adDidDismissFullScreenContent(FullScreenAd &ad) = 0;
    virtual void adDidFailToPresentFullScreenContent(FullScreenAd &ad, const QString &error) = 0;
};
