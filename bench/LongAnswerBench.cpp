// What an answer that runs on costs the app, through the same code the
// screens use:
//   PlaceSearchAgainstAnEndlessAnswer  a place search whose geocoder answers
//                                      with a body of 4 GB without a length
//                                      (one_chunk:0), or with one chunk that
//                                      says it holds 1 GB (one_chunk:1), as
//                                      fast as the connection goes (limit 2 MB)
//   MapTileAgainstAnEndlessAnswer      one map tile answered the same ways (limit 1 MB)
// Each repetition is one request until the app cuts it off; the report gives
// the time to that and the peak memory above the memory before it (median,
// p90, p99), and how much of the answer left the server. The .../busy_ms:300
// runs hold the main thread up for 0.3 s once the answer has begun, as a
// screen that draws or lays out a while does.
//   PlaceSearchAgainstEndlessTrailers  a place search whose geocoder answers
//                                      200 with one small chunk, its last
//                                      chunk, then trailer lines ("X: y")
//                                      without end (limit 2 MB, 15 s)
//   MapTilesAgainstEndlessTrailers     four map tiles at once answered the
//                                      same way (limit 1 MB each, 20 s)
// Each repetition runs until the app has ended every answer: the time to
// that, the peak memory above the memory before it, and the bytes that left.
//   MapWithAnOversizedTile             the map of places shown for 10 s over
//                                      tiles that are each a 70 KB PNG of
//                                      4500 by 4500 pixels: the share of a core
//                                      the app takes and the tiles it fetched.
//   LongAnswerBench                    (Release build, offscreen)
#include "AppPaths.h"
#include "BenchMain.h"
#include "Latency.h"
#include "LoopbackHttpServer.h"
#include "LoopbackThreadServer.h"
#include "MapTileLoader.h"
#include "MapView.h"
#include "PeliasPlaceProvider.h"
#include "ProcessMemory.h"
#include "StreamingHttpServer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr qint64 MB = 1024 * 1024;

void runUntil(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Once the answer has begun, the main thread held up for state.range(0) ms.
void holdUpMainThread(const StreamingHttpServer &server, int milliseconds)
{
    if (milliseconds <= 0)
        return;
    runUntil([&] { return server.answers() > 0; });
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

// Runs one action as one repetition: its time, and the peak memory above
// the memory before it.
template <class Action> bool measured(benchmark::State &state, Action action)
{
    resetPeak();
    const double before = static_cast<double>(statusKB("VmRSS")) / 1024.0;
    const auto start = std::chrono::steady_clock::now();
    const bool result = action();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    state.counters["peak_MB_above_start"] = static_cast<double>(statusKB("VmHWM")) / 1024.0 - before;
    return result;
}

PlacesConfiguration geocoderAt(const QString &url)
{
    PlacesConfiguration configuration;
    configuration.geocoderBaseURL = QUrl(url);
    return configuration;
}

// A place search for "tate modern", as the search field asks it.
class PlaceSearch {
public:
    explicit PlaceSearch(const QString &geocoder) : m_provider(geocoderAt(geocoder))
    {
        LocalSearchRequest request;
        request.naturalLanguageQuery = QStringLiteral("tate modern");
        m_running = m_provider.search(request, [this](PlaceProvider::Places places) { answer = places; });
    }

    std::optional<PlaceProvider::Places> answer;

private:
    PeliasPlaceProvider m_provider;
    Cancellable m_running;
};

// One request against an endless answer: its time, peak memory and the bytes that left.
template <class Ask> void againstAnEndlessAnswer(benchmark::State &state, qint64 limit, Ask ask)
{
    for (auto _ : state) {
        const bool oneChunk = state.range(1) != 0;
        StreamingHttpServer server(oneChunk ? 1024 * MB : 4096 * MB, "application/json", oneChunk);
        const bool cut = measured(state, [&] { return ask(server, static_cast<int>(state.range(0))); });
        state.counters["sent_MB"] = static_cast<double>(server.bytesSent()) / MB;
        if (!cut)
            state.SkipWithError("the answer was not cut off");
    }
    state.counters["limit_MB"] = static_cast<double>(limit) / MB;
}

void PlaceSearchAgainstAnEndlessAnswer(benchmark::State &state)
{
    againstAnEndlessAnswer(state, PeliasPlaceProvider::maximumAnswerBytes, [](StreamingHttpServer &server, int busy) {
        PlaceSearch search(server.url(QStringLiteral("/v1")));
        holdUpMainThread(server, busy);
        runUntil([&] { return search.answer.has_value(); });
        return search.answer && search.answer->error &&
               search.answer->error->localizedDescription.value_or(QString()).contains(QStringLiteral("larger than"));
    });
}

void MapTileAgainstAnEndlessAnswer(benchmark::State &state)
{
    againstAnEndlessAnswer(state, MapTileLoader::maximumTileBytes, [](StreamingHttpServer &server, int busy) {
        QTemporaryDir root;
        AppPaths::setRoot(root.path());
        MapTileLoader loader(server.url(QStringLiteral("/{z}/{x}/{y}.png")));
        std::optional<QString> failure;
        QObject::connect(&loader, &MapTileLoader::loadingFailed, [&](const QString &error) { failure = error; });
        loader.tile({12, 2046, 1361});
        holdUpMainThread(server, busy);
        runUntil([&] { return failure.has_value(); });
        return failure && failure->contains(QStringLiteral("larger than"));
    });
}

// A service whose every answer is a 200 with one small chunk and its last,
// then trailer lines without end, each connection served from a thread of
// its own (four tiles come at once), as fast as the app takes them.
class EndlessTrailersServer : public LoopbackThreadServer {
public:
    EndlessTrailersServer() { start(); }
    ~EndlessTrailersServer() override
    {
        stop();
        for (std::thread &flood : m_floods)
            flood.join();
    }

    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path); }
    // Answers the app has ended, and the bytes of them that left.
    int ended() const { return m_ended; }
    qint64 bytesSent() const { return m_sent; }

private:
    void handle(int client) override
    {
        // The accepting thread closes its own descriptor once handed on.
        const int own = ::dup(client);
        if (own < 0)
            return;
        m_floods.emplace_back([this, own] {
            flood(own);
            ::close(own);
            ++m_ended;
        });
    }

    void flood(int client)
    {
        keepSendBufferSmall(client);
        QByteArray request;
        if (!readHead(client, request))
            return;
        const QByteArray head =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
            "2\r\n{}\r\n0\r\n";
        if (!sendAll(client, head.constData(), head.size(), &m_sent))
            return;
        const QByteArray lines = QByteArray("X: y\r\n").repeated(64 * 1024 / 6);
        while (sendAll(client, lines.constData(), lines.size(), &m_sent)) {
        }
    }

    std::vector<std::thread> m_floods;
    std::atomic<int> m_ended{0};
    std::atomic<qint64> m_sent{0};
};

// One action against endless trailers, until the app has ended `answers` of them.
template <class Ask> void againstEndlessTrailers(benchmark::State &state, int answers, Ask ask)
{
    for (auto _ : state) {
        EndlessTrailersServer server;
        const bool said = measured(state, [&] { return ask(server, answers); });
        state.counters["sent_MB"] = static_cast<double>(server.bytesSent()) / MB;
        if (server.ended() < answers)
            state.SkipWithError("an answer was not ended");
        else if (!said)
            state.SkipWithError("no failure was reported");
    }
}

void PlaceSearchAgainstEndlessTrailers(benchmark::State &state)
{
    againstEndlessTrailers(state, 1, [](EndlessTrailersServer &server, int answers) {
        PlaceSearch search(server.url(QStringLiteral("/v1")));
        runUntil([&] { return search.answer.has_value() && server.ended() >= answers; });
        return search.answer && search.answer->error;
    });
}

void MapTilesAgainstEndlessTrailers(benchmark::State &state)
{
    againstEndlessTrailers(state, MapTileLoader::parallelRequests, [](EndlessTrailersServer &server, int answers) {
        QTemporaryDir root;
        AppPaths::setRoot(root.path());
        MapTileLoader loader(server.url(QStringLiteral("/{z}/{x}/{y}.png")));
        std::optional<QString> failure;
        QObject::connect(&loader, &MapTileLoader::loadingFailed, [&](const QString &error) { failure = error; });
        for (int x = 0; x < answers; ++x)
            loader.tile({12, 2046 + x, 1361});
        runUntil([&] { return failure.has_value() && server.ended() >= answers; });
        return failure.has_value();
    });
}

// One colour, so that 4500 by 4500 pixels fit in a small file.
QByteArray oversizedTile()
{
    QImage image(4500, 4500, QImage::Format_RGB32);
    image.fill(QColor(238, 240, 230));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void MapWithAnOversizedTile(benchmark::State &state)
{
    static const QByteArray tile = oversizedTile();
    for (auto _ : state) {
        QTemporaryDir root;
        AppPaths::setRoot(root.path());
        LoopbackHttpServer tiles("image/png", tile);
        MapView map;
        map.resize(390, 800);
        map.setTileSource(tiles.address(QStringLiteral("/{z}/{x}/{y}.png")), QStringLiteral("tiles"));
        map.setRegion(CoordinateRegion::around(QGeoCoordinate(51.5, -0.1), 20000, 20000));
        map.show();
        const double cpuBefore = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        // The app's own event loop, idle when nothing is to be done.
        QEventLoop shown;
        QTimer::singleShot(10000, &shown, &QEventLoop::quit);
        shown.exec();
        const double wall = static_cast<double>(clock.elapsed()) / 1000.0;
        state.SetIterationTime(wall);
        state.counters["cpu_percent_of_a_core"] = 100.0 * (cpuSeconds() - cpuBefore) / wall;
        state.counters["tile_fetches_in_10s"] = tiles.requests;
        state.counters["tile_bytes_KB"] = static_cast<double>(tile.size()) / 1024.0;
    }
}

} // namespace

BENCHMARK(PlaceSearchAgainstAnEndlessAnswer)
    ->ArgNames({"busy_ms", "one_chunk"})
    ->ArgsProduct({{0, 300}, {0, 1}})
    ->Apply([](auto *b) { singleOperations(b, 20); });
BENCHMARK(MapTileAgainstAnEndlessAnswer)
    ->ArgNames({"busy_ms", "one_chunk"})
    ->ArgsProduct({{0, 300}, {0, 1}})
    ->Apply([](auto *b) { singleOperations(b, 20); });
BENCHMARK(PlaceSearchAgainstEndlessTrailers)->Apply([](auto *b) { singleOperations(b, 5); });
BENCHMARK(MapTilesAgainstEndlessTrailers)->Apply([](auto *b) { singleOperations(b, 5); });
BENCHMARK(MapWithAnOversizedTile)->Apply([](auto *b) { singleOperations(b, 3); });

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
