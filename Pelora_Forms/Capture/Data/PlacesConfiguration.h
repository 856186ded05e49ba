#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Deployment settings of the place search and the map, read from
// "Places.json" in the folders DeploymentSettings looks in:
//   {
//     "geocoderBaseURL": "https://geocoder.example/v1",  the place service
//     "geocoderAPIKey": "...",                            when it wants one
//     "mapTileURL": "https://tiles.example/{z}/{x}/{y}.png",
//     "mapTileAttribution": "© OpenStreetMap contributors",
//     "nmeaPositionSource": "/dev/ttyACM0"                 a GPS receiver or an NMEA log
//   }
// Every entry may be left out. Addresses must be https (plain http only to
// this computer, 127.0.0.1 or ::1); one that is not is left out with a
// warning.
struct PlacesConfiguration {
    std::optional<QUrl> geocoderBaseURL;
    QString geocoderAPIKey;
    QString mapTileURL;
    QString mapTileAttribution;
    QString nmeaPositionSource;
    // Why there is no geocoder, for the person: no file, an unusable entry.
    QString geocoderProblem;

    static QString fileName() { return QStringLiteral("Places.json"); }

    // The settings of this installation (read at each call: the file is small).
    static PlacesConfiguration load();
    // The settings one file holds; problems with single entries are
    // reported in geocoderProblem and in warnings.
    static PlacesConfiguration fromFile(const QString &path);
};
