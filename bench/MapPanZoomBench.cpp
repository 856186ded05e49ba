// What moving the map of places costs a person: one frame after a drag step
// (pan) and one after a wheel step (zoom), and the frame once a zoom comes to
// rest (tiles scaled smoothly again), with 1,000 places grouped into
// pins, drawn over tiles at hand. The places lie as a city's do: most in a
// few busy quarters, the rest spread over 20 km. Each repetition is one step
// and its frame, through the map's own drawing; the report gives median,
// p90 and p99. The goal is a frame under 16 ms.
//   MapPanZoomBench           (Release build, offscreen)
#include "BenchMain.h"
#include "Latency.h"
#include "LoopbackHttpServer.h"
#include "MapTileLoader.h"
#include "MapTilePicture.h"
#include "MapView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// 1,000 places round London: 700 in five busy quarters, 300 spread out.
QList<std::shared_ptr<PlaceAnnotation>> cityPlaces()
{
    QRandomGenerator random(44);
    // A spread of plus or minus half of span.
    auto spread = [&random](double span) { return (random.generateDouble() - 0.5) * span; };
    const QList<QGeoCoordinate> quarters{
        {51.5079, -0.0985}, {51.5145, -0.1270}, {51.4995, -0.1245}, {51.5226, -0.0780}, {51.5033, -0.0195}};
    QList<std::shared_ptr<PlaceAnnotation>> places;
    for (int i = 0; i < 1000; ++i) {
        QGeoCoordinate at;
        if (i < 700) {
            const QGeoCoordinate &quarter = quarters.at(i % quarters.size());
            at = QGeoCoordinate(quarter.latitude() + spread(0.008), quarter.longitude() + spread(0.012));
        } else {
            at = QGeoCoordinate(51.5 + spread(0.18), -0.1 + spread(0.3));
        }
        auto place = std::make_shared<PlaceAnnotation>(at);
        place->setTitle(QStringLiteral("Place %1").arg(i));
        places.append(place);
    }
    return places;
}

// Lets tiles come in until none is missing from a frame, for at most a second.
void loadTiles(MapView &map)
{
    QElapsedTimer clock;
    clock.start();
    QImage frame(map.size(), QImage::Format_ARGB32_Premultiplied);
    while (clock.elapsed() < 1000) {
        map.render(&frame);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

struct Scene {
    LoopbackHttpServer tiles{"image/png", tilePicture()};
    MapView map;
    QImage frame{390, 800, QImage::Format_ARGB32_Premultiplied};
    Scene()
    {
        map.resize(390, 800);
        map.setTileSource(tiles.address(QStringLiteral("/{z}/{x}/{y}.png")), QStringLiteral("tiles"));
        map.viewFor = [](const std::shared_ptr<PlaceAnnotation> &) {
            MapView::AnnotationView view;
            view.clusteringIdentifier = QStringLiteral("searchResult");
            return std::optional<MapView::AnnotationView>(view);
        };
        map.addAnnotations(cityPlaces());
        map.setRegion(CoordinateRegion::around(QGeoCoordinate(51.5, -0.1), 20000, 20000));
        map.show();
        loadTiles(map);
    }
};

Scene &scene()
{
    return Kept<Scene>::get();
}

// A drag step of 12 x 8 points and its frame; the drag turns back every 40 steps.
void MapPanFrame1000Places(benchmark::State &state)
{
    Scene &s = scene();
    static int step = 0;
    for (auto _ : state) {
        const double direction = (step++ / 40) % 2 == 0 ? 1.0 : -1.0;
        const auto start = Clock::now();
        s.map.panBy(QPointF(12, 8) * direction);
        s.map.render(&s.frame);
        state.SetIterationTime(seconds(start));
        QCoreApplication::processEvents(); // tiles coming in between frames
    }
    state.counters["pins"] = static_cast<double>(s.map.shownMarkers().size());
}

// A wheel step of a quarter level about the middle, in then out, and its
// frame: the groups are made again for each new zoom.
void MapZoomFrame1000Places(benchmark::State &state)
{
    Scene &s = scene();
    static int step = 0;
    const QPointF middle(195, 400);
    for (auto _ : state) {
        const double levels = (step++ / 12) % 2 == 0 ? 0.25 : -0.25;
        const auto start = Clock::now();
        s.map.zoomBy(levels, middle);
        s.map.render(&s.frame);
        state.SetIterationTime(seconds(start));
        QCoreApplication::processEvents();
    }
    state.counters["pins"] = static_cast<double>(s.map.shownMarkers().size());
}

// The frame once a zoom comes to rest: tiles scaled smoothly for the new
// zoom again, a few a frame (the frames while zooming stretch them quickly).
void MapZoomRestFrame1000Places(benchmark::State &state)
{
    Scene &s = scene();
    // Drawn only here, so that the rest's own repaint is the one measured.
    s.map.hide();
    static int step = 0;
    const QPointF middle(195, 400);
    for (auto _ : state) {
        s.map.zoomBy((step++ / 6) % 2 == 0 ? 0.3 : -0.3, middle);
        s.map.render(&s.frame);
        QElapsedTimer rest;
        rest.start();
        while (rest.elapsed() < 1000 * MapView::zoomRestSeconds + 20)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const auto start = Clock::now();
        s.map.render(&s.frame);
        state.SetIterationTime(seconds(start));
    }
}

} // namespace

BENCHMARK(MapPanFrame1000Places)->Apply([](auto *b) { singleOperations(b, 400); });
BENCHMARK(MapZoomFrame1000Places)->Apply([](auto *b) { singleOperations(b, 400); });
BENCHMARK(MapZoomRestFrame1000Places)->Apply([](auto *b) { singleOperations(b, 100); });

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv, {}, [] { Kept<Scene>::letGo(); });
}
