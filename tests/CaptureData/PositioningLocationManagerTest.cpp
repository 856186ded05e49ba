#include "FailingPositionSource.h"
#include "PlacesTestSupport.h"
#include "PositioningLocationManager.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QNmeaPositionInfoSource>

using PlacesTest::waitFor;

namespace {

QString nmeaLog()
{
    return QStringLiteral(PELORA_FIXTURES_DIR "/nmea/bankside.nmea");
}

struct Reports {
    QList<QGeoPositionInfo> positions;
    QStringList failures;
    void listen(LocationManager &manager)
    {
        manager.didUpdateLocations = [this](const QList<QGeoPositionInfo> &l) { positions += l; };
        manager.didFailWithError = [this](const QString &e) { failures << e; };
    }
};

} // namespace

TEST(PositioningLocationManager, AnNmeaLogGivesThePositionItRecords)
{
    PositioningLocationManager manager(
        [](QObject *parent) { return PositioningLocationManager::desktopSource(nmeaLog(), parent); }, nullptr);
    Reports reports;
    reports.listen(manager);
    ASSERT_TRUE(manager.locationServicesEnabled());
    EXPECT_EQ(manager.authorizationStatus(), LocationManager::AuthorizationStatus::NotDetermined);

    manager.requestLocation();

    ASSERT_TRUE(waitFor([&] { return !reports.positions.isEmpty(); }));
    EXPECT_NEAR(reports.positions.last().coordinate().latitude(), 51.5079, 1e-4);
    EXPECT_NEAR(reports.positions.last().coordinate().longitude(), -0.0985, 1e-4);
    EXPECT_EQ(manager.authorizationStatus(), LocationManager::AuthorizationStatus::AuthorizedWhenInUse);
}

TEST(PositioningLocationManager, NoSourceAnAccessErrorAndATimeOutAreToldApart)
{
    struct Case {
        const char *name;
        PositioningLocationManager::SourceMaker source;
        bool enabled;
        LocationManager::AuthorizationStatus status;
        int failures;
    };
    using Status = LocationManager::AuthorizationStatus;
    const QList<Case> cases{
        {"no source", [](QObject *) { return nullptr; }, false, Status::NotDetermined, 0},
        {"unreadable NMEA source",
         [](QObject *parent) { return PositioningLocationManager::desktopSource("/nonexistent/gps", parent); }, false,
         Status::NotDetermined, 0},
        {"access refused",
         [](QObject *parent) { return new FailingPositionSource(QGeoPositionInfoSource::AccessError, parent); }, true,
         Status::Denied, 1},
        {"no fix in time",
         [](QObject *parent) { return new FailingPositionSource(QGeoPositionInfoSource::UpdateTimeoutError, parent); }, true,
         Status::NotDetermined, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto access = std::make_shared<PositioningLocationManager::Access>();
        PositioningLocationManager manager(c.source, access);
        Reports reports;
        reports.listen(manager);
        EXPECT_EQ(manager.locationServicesEnabled(), c.enabled);
        manager.requestLocation();
        PlacesTest::spin(100);
        EXPECT_EQ(manager.authorizationStatus(), c.status);
        EXPECT_EQ(reports.failures.size(), c.failures);
        EXPECT_TRUE(reports.positions.isEmpty());
        // What one manager learnt, the next of the run knows.
        PositioningLocationManager next([](QObject *) { return nullptr; }, access);
        EXPECT_EQ(next.authorizationStatus(), c.status);
    }
}
