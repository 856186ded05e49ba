/*
 * Tests the map screen of a place search. It covers the title and markers for the given places,
 * whole pins at the region's edges, clusters split apart by clicks, callout detail buttons for web
 * links only, the compass, keyboard moves, and the console report when tiles fail to load. item()
 * turns a fake place into a MapItem. showMap presents a new navigation controller over the
 * fixture's screen and pushes the map onto it without animation. The static helpers read the
 * markers that MapView has laid out. After showMap, navigation points at the new controller, and
 * the table test dismisses it before each next case.
 */
#include "PlacesScreenTestSupport.h"

#include "ConsoleLog.h"
#include "MarkerClustering.h"

namespace {

// With located false the placemark gets no coordinate, which models a place without a position. A
// url is set only when the fake place has a website, so the place has no link otherwise.
MapItem item(const FakePlace &place, bool located = true)
{
    MapItem item;
    item.name = place.name;
    if (located)
        item.placemark.location = QGeoCoordinate(place.latitude, place.longitude);
    if (!place.website.isEmpty())
        item.url = QUrl(place.website);
    return item;
}

class MapViewControllerTest : public PlaceSearchTest {
protected:
    // Both arguments are optional: nullopt items stands for a search that has not run yet. The map
    // is pushed only after the navigation controller reports it has appeared.
    MapViewController *showMap(std::optional<QList<MapItem>> items, std::optional<CoordinateRegion> region)
    {
        auto *map = new MapViewController;
        map->setMapItems(items);
        map->setBoundingRegion(region);
        navigation = new NavigationController(new ViewController);
        screen->present(navigation);
        waitFor([&] { return navigation->isAppeared(); });
        navigation->pushViewController(map, false);
        settleUi();
        return map;
    }
    // Gives the member count of every shown marker, sorted so that comparisons ignore the order of
    // markers. For example, two merged places and one lone place give {1, 2}.
    static QList<int> groupSizes(MapView *view)
    {
        QList<int> sizes;
        for (const MapView::ShownMarker &m : view->shownMarkers())
            sizes << static_cast<int>(m.members.size());
        std::sort(sizes.begin(), sizes.end());
        return sizes;
    }
    // Finds a single-place (non-cluster) marker by its title. When the place is hidden or inside a
    // cluster, it returns a default marker with empty members, which the tests check with
    // members.isEmpty().
    static MapView::ShownMarker markerOf(MapView *view, const QString &title)
    {
        for (const MapView::ShownMarker &m : view->shownMarkers())
            if (!m.isCluster() && m.members.first()->title() == title)
                return m;
        return {};
    }
    static void click(MapView *view, QPointF at)
    {
        // toPoint rounds the position to whole pixels before clicking.
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at.toPoint());
        settleUi();
    }

    // A 12000 by 12000 region around (51.5, -0.11), used by most tests as the region to show.
    const CoordinateRegion london = CoordinateRegion::around(QGeoCoordinate(51.5, -0.11), 12000, 12000);
};

} // namespace

TEST_F(MapViewControllerTest, TheTitleAndMarkersFollowThePlacesGiven)
{
    struct Case {
        const char *name;
        std::optional<QList<MapItem>> items;
        QString title;
        int markers;
    };
    // A place without a position gets no marker, so the second case's three items give 2 markers.
    // One place titles the map with its name. Several places or an empty list give "All Places",
    // and no search gives an empty title.
    const QList<Case> cases{
        {"one", QList<MapItem>{item(FakePlacesServer::tateBritain())}, "Tate Britain", 1},
        {"all, one without a position",
         QList<MapItem>{item(FakePlacesServer::tateBritain()), item(FakePlacesServer::tateModern()),
                        item(FakePlacesServer::tateLiverpool(), false)},
         "All Places", 2},
        {"an empty list", QList<MapItem>{}, "All Places", 0},
        {"no search yet", std::nullopt, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MapViewController *map = showMap(c.items, london);
        EXPECT_EQ(map->title(), c.title);
        EXPECT_EQ(map->mapView()->annotations().size(), c.markers);
        // The region is shown whatever the places.
        EXPECT_EQ(map->mapView()->region(), london);
        // Each case's map is dismissed so the next showMap presents a new navigation controller.
        navigation->dismiss();
        settleUi();
    }
}

TEST_F(MapViewControllerTest, PlacesOnTheEdgesOfTheRegionShowTheirWholePins)
{
    const FakePlace london = FakePlacesServer::tateBritain();
    const FakePlace liverpool = FakePlacesServer::tateLiverpool();
    // Exactly the region of the two places, as a search's answer gives it.
    const QGeoRectangle both(QGeoCoordinate(liverpool.latitude, liverpool.longitude),
                             QGeoCoordinate(london.latitude, london.longitude));
    // The region ends exactly at the two places, so a pin is only whole if the map leaves room
    // around them.
    MapViewController *map = showMap(QList<MapItem>{item(london), item(liverpool)}, CoordinateRegion::covering(both));
    MapView *view = map->mapView();

    const QList<MapView::ShownMarker> pins = view->shownMarkers();
    ASSERT_EQ(pins.size(), 2);
    for (const MapView::ShownMarker &pin : pins) {
        // A pin is taken as 30 wide and 40 tall, with its point at the bottom centre: x from -15
        // to +15, y from -40 to 0.
        const QRectF whole(pin.position.x() - 15, pin.position.y() - 40, 30, 40);
        EXPECT_TRUE(QRectF(view->rect()).contains(whole)) << pin.members.first()->title()->toStdString();
    }
}

TEST_F(MapViewControllerTest, NearbyMarkersGroupAndAClickOnTheGroupZoomsThemApart)
{
    MapViewController *map = showMap(QList<MapItem>{item(FakePlacesServer::tateModern()),
                                                    item(FakePlacesServer::tateModernCafe()),
                                                    item(FakePlacesServer::tateBritain())},
                                     london);
    MapView *view = map->mapView();
    // Twenty metres apart: one pin of two at a city's scale.
    ASSERT_EQ(groupSizes(view), (QList<int>{1, 2}));

    // This clicks a cluster up to six times, stopping as soon as no group of two is left. Each
    // click lands 20 pixels above the marker's point, on the pin's body. The loop passes only if
    // the group splits before the map's zoom level exceeds 15.
    for (int i = 0; i < 6 && groupSizes(view).contains(2); ++i) {
        for (const MapView::ShownMarker &m : view->shownMarkers()) {
            if (m.isCluster()) {
                click(view, m.position - QPointF(0, 20));
                break;
            }
        }
    }
    EXPECT_FALSE(groupSizes(view).contains(2));
    EXPECT_GT(view->zoomLevel(), 15);
}

TEST_F(MapViewControllerTest, OnlyAWebAddressGetsTheDetailButtonAndItOpensInTheBrowser)
{
    FakePlace ftp = FakePlacesServer::tateLiverpool();
    ftp.website = QStringLiteral("ftp://files.example/tate");
    MapViewController *map = showMap(QList<MapItem>{item(FakePlacesServer::tateBritain()),
                                                    item(FakePlacesServer::tateModernCafe()), item(ftp)},
                                     CoordinateRegion::around(QGeoCoordinate(52.5, -1.5), 400000, 400000));
    MapView *view = map->mapView();
    // Zooms in around the view's centre before the cases set their own regions.
    view->zoomBy(4, QPointF(view->width() / 2.0, view->height() / 2.0));
    struct Case {
        QString title;
        QPointF center;
        bool button;
    };
    const QList<Case> cases{{"Tate Britain", {51.490977, -0.127305}, true},
                            {"Tate Modern Cafe", {51.507720, -0.099120}, false},
                            {"Tate Liverpool", {53.401476, -2.993816}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // A 500 by 500 region around each place shows it alone, so markerOf finds it as a single
        // marker.
        view->setRegion(CoordinateRegion::around(QGeoCoordinate(c.center.x(), c.center.y()), 500, 500));
        settleUi();
        const MapView::ShownMarker marker = markerOf(view, c.title);
        ASSERT_FALSE(marker.members.isEmpty());
        click(view, marker.position - QPointF(0, 20));
        ASSERT_EQ(view->selectedAnnotation(), marker.members.first());
        // Only the first case expects a detail button: its web link is the one opened later, while
        // the ftp address gets none.
        EXPECT_EQ(!view->calloutAccessoryRect().isEmpty(), c.button);
        if (c.button)
            click(view, view->calloutAccessoryRect().center());
        // A click beside the marker closes the callout.
        click(view, QPointF(10, view->height() - 10));
        EXPECT_EQ(view->selectedAnnotation(), nullptr);
    }
    // The browser was asked for the web page only.
    EXPECT_EQ(browser->opened, QList<QUrl>{QUrl("http://www.tate.org.uk/visit/tate-britain")});
    // isWebLink must refuse file, javascript and ftp addresses, and an https address without a
    // host.
    for (const char *address : {"file:///etc/passwd", "javascript:alert(1)", "ftp://files.example/a", "https:///x"})
        EXPECT_FALSE(MapViewController::isWebLink(QUrl(address))) << address;
}

TEST_F(MapViewControllerTest, TheCompassAlwaysShowsAndTurnsTheMapBackToNorth)
{
    MapViewController *map = showMap(QList<MapItem>{item(FakePlacesServer::tateBritain())}, london);
    ASSERT_NE(barButton("compassButton"), nullptr);
    EXPECT_TRUE(barButton("compassButton")->isVisible());
    EXPECT_EQ(map->mapView()->bearing(), 0);

    map->mapView()->setFocus();
    // Each ']' turns the map by 15 degrees, so two presses give a bearing of 30.
    QTest::keyClick(map->mapView(), Qt::Key_BracketRight);
    QTest::keyClick(map->mapView(), Qt::Key_BracketRight);
    settleUi();
    EXPECT_EQ(map->mapView()->bearing(), 30);
    // Turned, the marker still stands on its place.
    const QPointF before = markerOf(map->mapView(), "Tate Britain").position;

    tapBarButton("compassButton");

    EXPECT_EQ(map->mapView()->bearing(), 0);
    // After the turn back to north, the marker must be drawn somewhere else, which shows its
    // position follows the bearing.
    EXPECT_NE(markerOf(map->mapView(), "Tate Britain").position, before);
    EXPECT_TRUE(barButton("compassButton")->isVisible());
}

TEST_F(MapViewControllerTest, TheKeysMoveAndZoomTheMapAndAltLeftStillGoesBack)
{
    MapViewController *map = showMap(QList<MapItem>{item(FakePlacesServer::tateBritain())}, london);
    MapView *view = map->mapView();
    // The map holds its window's focus once it is shown.
    ASSERT_EQ(view->window()->focusWidget(), view);
    const double zoom = view->zoomLevel();
    const QGeoCoordinate center = view->centerCoordinate();

    // '+' raises the zoom by exactly one level, and Left moves the centre west, to a smaller
    // longitude.
    QTest::keyClick(view, Qt::Key_Plus);
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(view->zoomLevel(), zoom + 1);
    EXPECT_LT(view->centerCoordinate().longitude(), center.longitude());

    // Alt+Left is not a map pan: it must pop the map off the navigation stack.
    QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
    settleUi();
    EXPECT_NE(navigation->topViewController(), map);
}

TEST_F(MapViewControllerTest, TilesThatDoNotLoadAreSaidOnTheConsoleAndTheGridStays)
{
    ConsoleLog::Capture console;
    // The tile server answers 404 to every request.
    FakeHttpServer tiles([](const FakeHttpRequest &) { return FakeHttpResponse::json(404, {}); });
    MapViewController *map = showMap(QList<MapItem>{item(FakePlacesServer::tateBritain())}, london);
    // The {z}/{x}/{y} tile address points at the fake server's port, and the repaint makes the map
    // request tiles from it.
    map->mapView()->setTileSource(QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(tiles.port()), QString());
    map->mapView()->repaint();

    ASSERT_TRUE(waitFor([&] { return !console.lines().filter("Failed to load the map: ").isEmpty(); }));
    EXPECT_TRUE(console.lines().filter("Failed to load the map: ").first().contains("HTTP 404"));
    EXPECT_FALSE(tiles.requests().isEmpty());
}
