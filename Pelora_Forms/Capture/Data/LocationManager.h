#pragma once

#include <QGeoPositionInfo>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// Where the device is. The place search makes one with make() and keeps it;
// the desktop's (PositioningLocationManager) asks Qt Positioning, tests
// install a maker of their own with setMaker() (null goes back).
class LocationManager {
public:
    enum class AuthorizationStatus { NotDetermined, Restricted, Denied, AuthorizedWhenInUse };

    virtual ~LocationManager();

    // Whether the device can tell its position at all.
    virtual bool locationServicesEnabled() = 0;
    virtual AuthorizationStatus authorizationStatus() const = 0;
    virtual void requestWhenInUseAuthorization() = 0;
    // One position, reported through didUpdateLocations (or didFailWithError).
    virtual void requestLocation() = 0;

    // The delegate's calls, on the main thread.
    std::function<void(const QList<QGeoPositionInfo> &locations)> didUpdateLocations;
    std::function<void(const QString &error)> didFailWithError;

    static std::unique_ptr<LocationManager> make();
    static void setMaker(std::function<std::unique_ptr<LocationManager>()> maker);
};
