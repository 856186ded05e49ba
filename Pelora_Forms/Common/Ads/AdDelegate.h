#pragma once

#include <QString>

class FullScreenAd;

// What a full-screen ad reports to the screen that owns it. Callbacks come on
// the main thread, never after the ad is destroyed.
class AdDelegate {
public:
    virtual ~AdDelegate() = default;

    virtual void didLoad(FullScreenAd &ad) = 0;
    virtual void didFailToLoadAd(const QString &adUnitIdentifier, const QString &error) = 0;
    virtual void didDisplay(FullScreenAd &ad) = 0;
    virtual void didHide(FullScreenAd &ad) = 0;
    virtual void didClick(FullScreenAd &ad) = 0;
    virtual void didFailToDisplay(FullScreenAd &ad, const QString &error) = 0;
    virtual void didExpand(FullScreenAd &ad) = 0;
    virtual void didCollapse(FullScreenAd &ad) = 0;
};
