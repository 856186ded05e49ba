#include "BoundedHttpGet.h"
#include "IsolatedConfigFolders.h"
#include "PlacesConfiguration.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

TEST(PlacesConfiguration, OnlyHttpsAddressesOrThisComputersAreUsed)
{
    struct Case {
        QString address;
        bool used;
    };
    const QList<Case> cases{
        {"https://geocoder.example/v1", true},
        {"http://127.0.0.1:4000/v1", true},
        {"http://[::1]:4000/v1", true},
        // A name, which the system's lookup may point anywhere.
        {"http://localhost/v1", false},
        {"http://geocoder.example/v1", false},
        {"http://127.0.0.1.example/v1", false},
        {"ftp://geocoder.example/v1", false},
        {"https://user:pass@geocoder.example/v1", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"not an address", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(!BoundedHttpGet::refusal(QUrl(c.address, QUrl::StrictMode)).has_value(), c.used)
            << c.address.toStdString();
}

TEST(PlacesConfiguration, TheSettingsFileGivesTheServiceTheTilesAndWhyThereIsNoService)
{
    TempRoot root;
    IsolatedConfigFolders config;
    struct Case {
        const char *name;
        QByteArray file; // empty: no file
        std::optional<QString> geocoder;
        QString tiles;
        QString problemHolds;
    };
    const QList<Case> cases{
        {"no file", {}, std::nullopt, {}, "geocoderBaseURL"},
        {"all set",
         R"({"geocoderBaseURL": "https://geo.example/v1", "geocoderAPIKey": "k",
             "mapTileURL": "https://tiles.example/{z}/{x}/{y}.png", "mapTileAttribution": "(c) OSM"})",
         QStringLiteral("https://geo.example/v1"), "https://tiles.example/{z}/{x}/{y}.png", {}},
        {"plain http elsewhere", R"({"geocoderBaseURL": "http://geo.example/v1",
             "mapTileURL": "http://tiles.example/{z}/{x}/{y}.png"})",
         std::nullopt, {}, "only https"},
        {"tiles without placeholders", R"({"mapTileURL": "https://tiles.example/tile.png"})", std::nullopt, {},
         "geocoderBaseURL"},
        {"wrong types", R"({"geocoderBaseURL": 42, "mapTileURL": ["x"]})", std::nullopt, {}, "geocoderBaseURL"},
        {"not JSON", "geocoderBaseURL=https://geo.example", std::nullopt, {}, "can't be read"},
    };
    const QString path = QDir(root.applicationSupport()).filePath(PlacesConfiguration::fileName());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        if (!c.file.isEmpty()) {
            QDir().mkpath(root.applicationSupport());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
        }
        const PlacesConfiguration loaded = PlacesConfiguration::load();
        EXPECT_EQ(loaded.geocoderBaseURL.has_value(), c.geocoder.has_value());
        if (c.geocoder) {
            EXPECT_EQ(loaded.geocoderBaseURL->toString(), *c.geocoder);
        }
        EXPECT_EQ(loaded.mapTileURL, c.tiles);
        if (c.problemHolds.isEmpty())
            EXPECT_TRUE(loaded.geocoderProblem.isEmpty());
        else
            EXPECT_TRUE(loaded.geocoderProblem.contains(c.problemHolds)) << loaded.geocoderProblem.toStdString();
    }
}
