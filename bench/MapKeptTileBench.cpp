// What a kept map tile that is not what it should be costs the person who
// opens the map of places again. An earlier map kept its tiles (fresh for a
// day); then one kept tile file (every:0) or all twelve (every:1) are grown
// to 1 GiB (pipe:0) or replaced by a named pipe (pipe:1), as a damaged disk,
// a sync tool or another program might leave them. Each repetition opens the map again: a tile
// loader driven as the map view drives it, asking at every frame for the
// twelve tiles a 390 by 800 point map of London shows at
// zoom 12, until it has every one of them again. The report gives the time
// to the whole map (median, p90, p99) and, beside it, the longest stall of
// the main thread (the longest gap between two turns of its event loop,
// which a person sees as a frozen window) and the peak memory above the
// memory before the map opened. A main thread stalled for 20 s is reported
// and the program ends.
//   MapKeptTileBench          (Release build, offscreen)
#include "AppPaths.h"
#include "BenchMain.h"
#include "Latency.h"
#include "LoopbackHttpServer.h"
#include "MapTileLoader.h"
#include "MapTilePicture.h"
#include "ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr qint64 GiB = qint64(1024) * 1024 * 1024;

void runUntil(const std::function<bool()> &done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The tiles a 390 by 800 point map of London shows at zoom 12.
QList<MapTileLoader::TileKey> shownTiles()
{
    QList<MapTileLoader::TileKey> keys;
    for (int x = 2045; x <= 2047; ++x)
        for (int y = 1360; y <= 1363; ++y)
            keys.append({12, x, y});
    return keys;
}

// A map on screen: at every frame (60 a second) it asks for every tile it
// shows, as the map view does when it paints.
struct ShownMap {
    MapTileLoader loader;
    QTimer frames;
    explicit ShownMap(const LoopbackHttpServer &tiles)
        : loader(tiles.address(QStringLiteral("/{z}/{x}/{y}.png")))
    {
        QObject::connect(&frames, &QTimer::timeout, [this] { paint(); });
        frames.start(16);
        paint();
    }
    void paint()
    {
        for (const MapTileLoader::TileKey &key : shownTiles())
            loader.tile(key);
    }
    bool whole()
    {
        for (const MapTileLoader::TileKey &key : shownTiles())
            if (!loader.tile(key))
                return false;
        return true;
    }
};

// Every kept file under Caches/Map tiles, whatever its layout.
QStringList keptFiles()
{
    QStringList files;
    QDirIterator it(AppPaths::caches() + QStringLiteral("/Map tiles"), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

// Tells when the main thread has not turned for a while: a window frozen for good.
class StallWatch {
public:
    StallWatch()
    {
        m_beat.setTimerType(Qt::PreciseTimer);
        m_beat.setInterval(1);
        QObject::connect(&m_beat, &QTimer::timeout, [this] { beat(); });
        m_watcher = std::thread([this] {
            while (!m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const auto last = Clock::time_point(Clock::duration(m_last.load()));
                if (m_running && Clock::now() - last > std::chrono::seconds(20)) {
                    std::fprintf(stderr, "The main thread has not turned for 20 s: the window froze.\n");
                    std::fflush(stderr);
                    std::_Exit(3);
                }
            }
        });
    }
    ~StallWatch()
    {
        m_stop = true;
        m_watcher.join();
    }
    void start()
    {
        m_longest = 0;
        m_last = Clock::now().time_since_epoch().count();
        m_running = true;
        m_beat.start();
    }
    // The longest gap between two turns, in ms.
    double stop()
    {
        beat();
        m_beat.stop();
        m_running = false;
        return m_longest;
    }

private:
    void beat()
    {
        const auto now = Clock::now();
        const auto last = Clock::time_point(Clock::duration(m_last.load()));
        m_longest = std::max(m_longest, std::chrono::duration<double, std::milli>(now - last).count());
        m_last = now.time_since_epoch().count();
    }
    QTimer m_beat;
    double m_longest = 0;
    std::atomic<Clock::rep> m_last{0};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::thread m_watcher;
};

void MapOverBrokenKeptTiles(benchmark::State &state)
{
    static const QByteArray picture = tilePicture();
    const bool pipe = state.range(0) != 0;
    const bool every = state.range(1) != 0;
    StallWatch watch;
    double longestStall = 0;
    double peak = 0;
    int kept = 0;
    for (auto _ : state) {
        QTemporaryDir root;
        AppPaths::setRoot(root.path());
        LoopbackHttpServer tiles("image/png", picture);
        tiles.extraHeaders = "Cache-Control: max-age=86400\r\n";
        {
            ShownMap earlier(tiles);
            runUntil([&] { return earlier.whole(); }, 20000);
        }
        QStringList files = keptFiles();
        kept = static_cast<int>(files.size());
        if (!every)
            files = files.mid(0, 1);
        for (const QString &file : files) {
            if (pipe) {
                QFile::remove(file);
                ::mkfifo(QFile::encodeName(file).constData(), 0600);
            } else {
                ::truncate(QFile::encodeName(file).constData(), GiB);
            }
        }
        resetPeak();
        const double before = static_cast<double>(statusKB("VmRSS")) / 1024.0;
        const auto start = Clock::now();
        watch.start();
        {
            ShownMap again(tiles);
            runUntil([&] { return again.whole(); }, 30000);
            if (!again.whole())
                state.SkipWithError("the map did not get its tiles again");
        }
        longestStall = std::max(longestStall, watch.stop());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        peak = std::max(peak, static_cast<double>(statusKB("VmHWM")) / 1024.0 - before);
    }
    state.counters["longest_main_thread_stall_ms"] = longestStall;
    state.counters["peak_MB_above_start"] = peak;
    state.counters["kept_tiles"] = kept;
    state.counters["spoiled_tiles"] = every ? kept : 1;
}

} // namespace

BENCHMARK(MapOverBrokenKeptTiles)
    ->ArgNames({"pipe", "every"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Apply([](auto *b) { singleOperations(b, 10); });

int main(int argc, char **argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv);
}
