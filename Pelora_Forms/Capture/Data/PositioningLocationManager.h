#pragma once

#include "LocationManager.h"

#include <QGeoPositionInfoSource>
#include <QObject>
#include <QPointer>

// The device's position through Qt Positioning. A source that can't be made
// means location services are off; a source that reports an access error
// means the app is denied, for the rest of the run; a position that does not
// come in time is no error (nothing happens, as with a phone that found no
// fix). The desktop's source is the NMEA receiver or log named in
// PlacesConfiguration, else Qt's default (geoclue2 on Linux).
class PositioningLocationManager : public QObject, public LocationManager {
    Q_OBJECT
public:
    using SourceMaker = std::function<QGeoPositionInfoSource *(QObject *parent)>;
    // What the app has learnt about its access, shared by the managers of one run.
    struct Access {
        AuthorizationStatus status = AuthorizationStatus::NotDetermined;
    };

    PositioningLocationManager(SourceMaker makeSource, std::shared_ptr<Access> access);
    ~PositioningLocationManager() override;

    bool locationServicesEnabled() override;
    AuthorizationStatus authorizationStatus() const override { return m_access->status; }
    void requestWhenInUseAuthorization() override;
    void requestLocation() override;

    // How long one position may take.
    static constexpr int requestTimeoutMilliseconds = 30000;

    static std::unique_ptr<LocationManager> makeDesktop();
    // The desktop's source: an NMEA source at path (a file is replayed, a
    // device read as it speaks), else Qt's default.
    static QGeoPositionInfoSource *desktopSource(const QString &nmeaPath, QObject *parent);

private:
    QGeoPositionInfoSource *source();
    void positionUpdated(const QGeoPositionInfo &info);
    void errorOccurred(QGeoPositionInfoSource::Error error);

    SourceMaker m_makeSource;
    std::shared_ptr<Access> m_access;
    QPointer<QGeoPositionInfoSource> m_source;
    bool m_sourceMade = false;
};
