/*
 * Checks map data through tables of cases: how points group into clusters under a radius, that the
 * web-mercator projection returns coordinates where they were and picks a zoom that fits a region
 * into a view, and how a placemark puts its postal address on one line. Each table case runs under
 * SCOPED_TRACE, so a failure names its case.
 */
#include "MarkerClustering.h"
#include "Placemark.h"
#include "WebMercator.h"

#include <gtest/gtest.h>

namespace {

// Keeps only each cluster's member indices, so a whole clustering compares with one EXPECT_EQ
// against nested lists; positions are checked apart.
QList<QList<int>> groups(const QList<MarkerClustering::Cluster> &clusters)
{
    QList<QList<int>> out;
    for (const auto &c : clusters)
        out.append(c.members);
    return out;
}

} // namespace

TEST(MarkerClustering, MarkersWithinTheRadiusOfAGroupsFirstMarkerJoinIt)
{
    struct Case {
        const char *name;
        QList<QPointF> points;
        double radius;
        QList<QList<int>> groups;
    };
    // In the chain, point 2 at x=70 is 35 from point 1 but 70 from point 0, the group's first
    // marker, so it starts its own group. A radius of 0 keeps even two points at one spot apart.
    const QList<Case> cases{
        {"apart", {{0, 0}, {100, 0}, {0, 100}}, 40, {{0}, {1}, {2}}},
        {"close", {{0, 0}, {10, 10}, {100, 100}, {95, 110}}, 40, {{0, 1}, {2, 3}}},
        {"across a cell edge", {{39, 39}, {41, 41}}, 40, {{0, 1}}},
        {"a chain does not merge beyond the first", {{0, 0}, {35, 0}, {70, 0}}, 40, {{0, 1}, {2}}},
        {"no radius: none group", {{0, 0}, {0, 0}}, 0, {{0}, {1}}},
        {"none", {}, 40, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<MarkerClustering::Cluster> clusters = MarkerClustering::cluster(c.points, c.radius);
        EXPECT_EQ(groups(clusters), c.groups);
    }
    const auto pair = MarkerClustering::cluster({{0, 0}, {10, 20}}, 40);
    ASSERT_EQ(pair.size(), 1);
    // The two members are about 22.4 apart, within 40, and the cluster sits at their midpoint:
    // (0+10)/2, (0+20)/2.
    EXPECT_EQ(pair[0].position, QPointF(5, 10));
}

TEST(WebMercator, PointsComeBackWhereTheyWereAndRegionsFitTheView)
{
    for (const QGeoCoordinate &c : {QGeoCoordinate(51.5079, -0.0985), QGeoCoordinate(-33.8568, 151.2153),
                                    QGeoCoordinate(0, 0), QGeoCoordinate(64.1466, -21.9426)}) {
        const QGeoCoordinate back = WebMercator::unproject(WebMercator::project(c, 12.5), 12.5);
        EXPECT_NEAR(back.latitude(), c.latitude(), 1e-9);
        EXPECT_NEAR(back.longitude(), c.longitude(), 1e-9);
    }
    const CoordinateRegion nearby = CoordinateRegion::around(QGeoCoordinate(51.5079, -0.0985), 12000, 12000);
    // The region is square, so in a 390×700 view the narrower width limits the zoom.
    const double zoom = WebMercator::zoomFitting(nearby, QSizeF(390, 700));
    // 12 km across fit into 390 points, and one level more would not.
    const double across = WebMercator::project(QGeoCoordinate(51.5079, -0.0985 + nearby.longitudeDelta / 2), zoom).x() -
                          WebMercator::project(QGeoCoordinate(51.5079, -0.0985 - nearby.longitudeDelta / 2), zoom).x();
    EXPECT_NEAR(across, 390, 1);
    // Compared exactly, with no tolerance: fitting the world into 390 points must land
    // log2(390/256), about 0.61, above minimumZoom.
    EXPECT_EQ(WebMercator::zoomFitting(CoordinateRegion::world(), QSizeF(390, 700)), WebMercator::minimumZoom + std::log2(390.0 / 256.0));
}

TEST(Placemark, TheAddressIsFormattedInItsCountrysOrderOnOneLine)
{
    struct Case {
        const char *name;
        QString street, number, postcode, city, country, code;
        std::optional<QString> formatted;
    };
    // The expected lines show the order: with code USA the number leads and the postcode follows
    // the city after a comma; with DEU the number follows the street and the postcode leads the
    // city; with no country the parts join by spaces.
    const QList<Case> cases{
        {"street and city", "Bankside", "", "", "London", "", "", QStringLiteral("Bankside London")},
        {"United States", "Main Street", "100", "94105", "San Francisco", "United States", "USA",
         QStringLiteral("100 Main Street San Francisco, 94105 United States")},
        {"Germany", "Unter den Linden", "77", "10117", "Berlin", "Germany", "DEU",
         QStringLiteral("Unter den Linden 77 10117 Berlin Germany")},
        {"city only", "", "", "", "Liverpool", "", "", QStringLiteral("Liverpool")},
        {"no address", "", "", "", "", "", "", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Placemark placemark;
        QGeoAddress address;
        address.setStreet(c.street);
        address.setStreetNumber(c.number);
        address.setPostalCode(c.postcode);
        address.setCity(c.city);
        address.setCountry(c.country);
        address.setCountryCode(c.code);
        // Left unset when every field is empty, so the no-address case matches a default
        // Placemark.
        if (!address.isEmpty())
            placemark.postalAddress = address;
        EXPECT_EQ(placemark.formattedAddress(), c.formatted);
    }
    EXPECT_EQ(Placemark().formattedAddress(), std::nullopt);
}
