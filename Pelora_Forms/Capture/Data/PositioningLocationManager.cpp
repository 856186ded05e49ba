/*
 * Wraps a Qt position source that is made lazily on first need. source() calls the maker once,
 * keeps what it gives (none means location services are off) and routes the source's position and
 * error signals into positionUpdated and errorOccurred. Those two turn Qt's answers into the
 * LocationManager callbacks and into the shared Access status: a valid position moves it from
 * NotDetermined to AuthorizedWhenInUse, and an access error sets it to Denied. makeDesktop builds
 * managers that share one Access for the whole run and take their source from the NMEA path in
 * PlacesConfiguration.
 */
#include "PositioningLocationManager.h"

#include "ConsoleLog.h"
#include "PlacesConfiguration.h"

#include <QFile>
#include <QFileInfo>
#include <QNmeaPositionInfoSource>

PositioningLocationManager::PositioningLocationManager(SourceMaker makeSource, std::shared_ptr<Access> access)
    : m_makeSource(std::move(makeSource)), m_access(std::move(access))
{
    // Every status read goes through m_access, so a manager given none keeps an Access of its own,
    // shared with no other manager.
    if (!m_access)
        m_access = std::make_shared<Access>();
}

PositioningLocationManager::~PositioningLocationManager() = default;

std::unique_ptr<LocationManager> PositioningLocationManager::makeDesktop()
{
    // One run learns once that it is denied.
    static const auto access = std::make_shared<Access>();
    // The path is read when the manager is made and captured by value, so a later change of the
    // configuration reaches only managers made after it.
    const QString nmea = PlacesConfiguration::load().nmeaPositionSource;
    return std::make_unique<PositioningLocationManager>(
        [nmea](QObject *parent) { return desktopSource(nmea, parent); }, access);
}

QGeoPositionInfoSource *PositioningLocationManager::desktopSource(const QString &nmeaPath, QObject *parent)
{
    if (nmeaPath.isEmpty())
        return QGeoPositionInfoSource::createDefaultSource(parent);
    const QFileInfo info(nmeaPath);
    // A log file is replayed at its own pace; a receiver speaks as it goes.
    const bool isLog = info.isFile();
    auto *file = new QFile(nmeaPath);
    // On failure nullptr is returned; source() keeps it, so this manager then reports location
    // services as off.
    if (!file->open(QIODevice::ReadOnly)) {
        ConsoleLog::print(QStringLiteral("The NMEA position source %1 can't be read: %2")
                              .arg(nmeaPath, file->errorString()));
        delete file;
        return nullptr;
    }
    auto *source = new QNmeaPositionInfoSource(
        isLog ? QNmeaPositionInfoSource::SimulationMode : QNmeaPositionInfoSource::RealTimeMode, parent);
    // Parenting the file to the source deletes the file along with the source.
    file->setParent(source);
    source->setDevice(file);
    return source;
}

QGeoPositionInfoSource *PositioningLocationManager::source()
{
    // m_sourceMade, not m_source, guards the maker: a maker that gave null is never called again,
    // and a source destroyed later leaves the QPointer null without a new one being made.
    if (!m_sourceMade) {
        m_sourceMade = true;
        m_source = m_makeSource ? m_makeSource(this) : nullptr;
        if (m_source) {
            connect(m_source, &QGeoPositionInfoSource::positionUpdated, this,
                    &PositioningLocationManager::positionUpdated);
            connect(m_source, &QGeoPositionInfoSource::errorOccurred, this,
                    &PositioningLocationManager::errorOccurred);
        }
    }
    return m_source;
}

bool PositioningLocationManager::locationServicesEnabled()
{
    return source() != nullptr;
}

void PositioningLocationManager::requestWhenInUseAuthorization()
{
    // A desktop grants or refuses when the position is asked for.
}

void PositioningLocationManager::requestLocation()
{
    if (QGeoPositionInfoSource *positions = source())
        positions->requestUpdate(requestTimeoutMilliseconds);
}

void PositioningLocationManager::positionUpdated(const QGeoPositionInfo &info)
{
    // An invalid position is dropped without any callback.
    if (!info.isValid())
        return;
    // Only NotDetermined is raised, so a Denied status learnt earlier stays for the rest of the
    // run.
    if (m_access->status == AuthorizationStatus::NotDetermined)
        m_access->status = AuthorizationStatus::AuthorizedWhenInUse;
    if (didUpdateLocations)
        didUpdateLocations({info});
}

void PositioningLocationManager::errorOccurred(QGeoPositionInfoSource::Error error)
{
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        // Denied is stored in the shared Access, so every manager of the run reports it; the
        // failure callback still follows.
        m_access->status = AuthorizationStatus::Denied;
        break;
    case QGeoPositionInfoSource::UpdateTimeoutError:
        return; // no fix in time: as if nothing had been asked
    case QGeoPositionInfoSource::ClosedError:
    case QGeoPositionInfoSource::UnknownSourceError:
    case QGeoPositionInfoSource::NoError:
        break;
    }
    // The error's numeric enum value is the only detail in the message.
    if (didFailWithError)
        didFailWithError(QStringLiteral("position source error %1").arg(static_cast<int>(error)));
}
