// What a picked video costs the window: the longest time the window's thread
// goes without a turn of its loop (a frozen window) from the pick until the
// video row's picker has read, encoded and checked the file (taken or
// refused), through the picker's own code path (PeloraVideoPicker, the file
// handed to it as the person's file dialog does). Each repetition is one
// pick; the reported time is that pick's longest stall (median, p90, p99),
// with the whole check's time (check_ms), the check's end included in the
// stall, the most processor time the window's thread itself spent within one
// stall (busy_ms: a stall longer than that was the machine's load or a wait)
// and the most memory the pick held above what the program held before it
// (peak_MB, VmHWM) beside it.
//   VideoCheckBench [--benchmark_filter=...]     (Release build, offscreen)
// Crafted files are made at the start: a WebM of empty elements and an MP4
// of empty boxes, 48 MB (under the default 50 MB limit) and 380 MB (with the
// limit set to 400 MB, as Preferences allows); and movies whose outline is
// whole, made from the tests' own: an MP4 whose sample table ends in empty
// boxes (2, 4 and 48 MB: the media library's demuxer works on it in time that
// grows with the square of their count), one whose index comes first with a
// chunk table of 10 million entries (40 MB), an AVI of unknown size whose
// frames go on as 6 million empty chunks (48 MB). The check's 20 s limit runs
// on the wall's time (MainScheduler's clock follows it). Real movies come from
// bench/make-video-sets: PELORA_VIDEO_SETS=<its OUT_DIR> takes its whole/
// files and its large/ ones (made with --large) when they are there.
#include "AlertController.h"
#include "AppWindow.h"
#include "BenchMain.h"
#include "CraftedMovies.h"
#include "Latency.h"
#include "MainScheduler.h"
#include "PeloraVideoPicker.h"
#include "ProcessMemory.h"
#include "VideoPickerDelegate.h"
#include "VideoSizeLimit.h"
#include "ViewController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

#include <time.h>
#include <unistd.h>

namespace {

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// A file of `megabytes` made of `first` and then `unit` over and over.
QString crafted(const QString &name, const QByteArray &first, const QByteArray &unit, qint64 megabytes)
{
    const QString path = scratch().filePath(name);
    if (QFileInfo::exists(path))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return path;
    file.write(first);
    QByteArray block;
    while (block.size() < 1024 * 1024)
        block.append(unit);
    for (qint64 written = first.size(); written < megabytes * 1024 * 1024; written += block.size())
        file.write(block);
    return path;
}

QString emptyElementsWebM(qint64 megabytes)
{
    return crafted(QStringLiteral("empty-elements-%1MB.webm").arg(megabytes), QByteArray("\x1A\x45\xDF\xA3\x80"),
                   QByteArray("\xEC\x80"), megabytes);
}

QString emptyBoxesMP4(qint64 megabytes)
{
    return crafted(QStringLiteral("empty-boxes-%1MB.mp4").arg(megabytes),
                   QByteArray::fromHex("0000001466747970") + "isom" + QByteArray(8, '\0'),
                   QByteArray::fromHex("0000000866726565"), megabytes);
}

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(PELORA_FIXTURES_DIR "/video/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString written(const QString &name, const QByteArray &bytes)
{
    const QString path = scratch().filePath(name);
    QFile file(path);
    if (!bytes.isEmpty() && file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QString emptyBoxesInSampleTable(qint64 megabytes)
{
    return written(QStringLiteral("empty-boxes-in-sample-table-%1MB.mp4").arg(megabytes),
                   CraftedMovies::emptyBoxesInSampleTable(fixture("site-walk.mp4"), megabytes * 1024 * 128));
}

QString longChunkTable(quint32 chunks)
{
    return written(QStringLiteral("long-chunk-table-%1M.mp4").arg(chunks / 1000000),
                   CraftedMovies::longChunkTable(fixture("site-walk-index-first.mp4"), chunks));
}

QString aviOfUnknownSize(int chunks)
{
    return written(QStringLiteral("unknown-size-%1M-chunks.avi").arg(chunks / 1000000),
                   CraftedMovies::aviOfUnknownSize(fixture("site-walk.avi"), chunks));
}

class Row : public QObject, public VideoPickerDelegate {
public:
    void didSelectVideo(const std::optional<QString> &base64, const std::optional<QString> &) override
    {
        taken = base64.has_value();
    }
    bool taken = false;
};

// The window the picker presents its alerts in.
struct Screen {
    Screen()
    {
        MainScheduler::useTestClock(true);
        window.setRootViewController(root);
        window.makeKeyAndVisible();
    }
    AppWindow window;
    ViewController *root = new ViewController;
};

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Pick {
    double longestStall = 0; // seconds
    double longestBusy = 0;  // the window's thread's own processor time within one stall
    double checkTime = 0;
    double peakMB = 0;
    bool taken = false;
    QString said;
};

Pick pickOnce(const QString &path)
{
    Screen &screen = Kept<Screen>::get();
    Row row;
    PeloraVideoPicker picker(screen.root, &row);
    resetPeak();
    const long before = statusKB("VmRSS");
    Pick pick;
    QElapsedTimer sinceTurn;
    QElapsedTimer whole;
    QTimer ticks;
    qint64 longest = 0;
    double busy = 0;
    double cpuAtTurn = threadCpuSeconds();
    double clockAt = 0; // MainScheduler's clock follows the wall's
    const auto turn = [&] {
        const double wall = whole.isValid() ? double(whole.nsecsElapsed()) / 1e9 : 0;
        if (wall - clockAt >= 0.1) {
            MainScheduler::advance(wall - clockAt);
            clockAt = wall;
        }
        longest = std::max(longest, sinceTurn.restart());
        const double cpu = threadCpuSeconds();
        busy = std::max(busy, cpu - cpuAtTurn);
        cpuAtTurn = cpu;
    };
    QObject::connect(&ticks, &QTimer::timeout, turn);
    bool done = false;
    QObject::connect(&picker, &PeloraVideoPicker::readingFinished, [&] {
        turn();
        done = true;
    });
    ticks.start(1);
    sinceTurn.start();
    whole.start();
    MediaPicker::Info info;
    info.mediaURL = path;
    picker.didFinishPickingMediaWithInfo(info);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    pick.checkTime = whole.nsecsElapsed() / 1e9;
    // The check's end, when the picker lets go of it (its player's, before),
    // is part of the pick: measured as one more turn of the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    turn();
    ticks.stop();
    pick.longestStall = double(longest) / 1000.0;
    pick.longestBusy = busy;
    pick.peakMB = double(statusKB("VmHWM") - before) / 1024.0;
    MainScheduler::advance(1.0);
    QCoreApplication::processEvents();
    pick.taken = row.taken;
    if (AlertController *alert = AlertController::presentedAlert()) {
        pick.said = alert->message();
        alert->pressAction(QStringLiteral("OK"));
        QCoreApplication::processEvents();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return pick;
}

void measure(benchmark::State &state, const QString &path, qint64 limitMB)
{
    VideoSizeLimit::setMegabytes(limitMB);
    if (!QFileInfo::exists(path)) {
        state.SkipWithError("no such file");
        return;
    }
    std::vector<double> checks;
    std::vector<double> busy;
    double peak = 0;
    Pick last;
    for (auto _ : state) {
        last = pickOnce(path);
        state.SetIterationTime(last.longestStall);
        checks.push_back(last.checkTime);
        busy.push_back(last.longestBusy);
        peak = std::max(peak, last.peakMB);
    }
    state.counters["check_ms"] = percentile(checks, 0.5) * 1000.0;
    state.counters["busy_ms"] = *std::max_element(busy.begin(), busy.end()) * 1000.0;
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.counters["taken"] = last.taken ? 1 : 0;
    state.SetLabel(last.taken ? "taken" : ("refused: " + last.said.toStdString()));
}

void registerAll()
{
    const auto add = [](const std::string &name, const QString &path, qint64 limitMB, int repetitions) {
        singleOperations(benchmark::RegisterBenchmark(name.c_str(),
                                                      [path, limitMB](benchmark::State &state) {
                                                          measure(state, path, limitMB);
                                                      }),
                         repetitions);
    };
    add("PickedVideoStall/Crafted/WebMOfEmptyElements/48MB", emptyElementsWebM(48), 50, 15);
    add("PickedVideoStall/Crafted/MP4OfEmptyBoxes/48MB", emptyBoxesMP4(48), 50, 15);
    add("PickedVideoStall/Crafted/MP4EmptyBoxesInSampleTable/2MB", emptyBoxesInSampleTable(2), 50, 5);
    add("PickedVideoStall/Crafted/MP4EmptyBoxesInSampleTable/4MB", emptyBoxesInSampleTable(4), 50, 3);
    add("PickedVideoStall/Crafted/MP4EmptyBoxesInSampleTable/48MB", emptyBoxesInSampleTable(48), 50, 3);
    add("PickedVideoStall/Crafted/MP4IndexFirstLongChunkTable/40MB", longChunkTable(10'000'000), 50, 5);
    add("PickedVideoStall/Crafted/AVIOfUnknownSize/48MB", aviOfUnknownSize(6'000'000), 50, 3);
    const QString sets = qEnvironmentVariable("PELORA_VIDEO_SETS");
    if (!sets.isEmpty()) {
        for (const QFileInfo &file : QDir(sets + QStringLiteral("/whole")).entryInfoList(QDir::Files, QDir::Name))
            add("PickedVideoStall/Whole/" + file.fileName().toStdString(), file.filePath(), 50, 5);
        for (const QFileInfo &file : QDir(sets + QStringLiteral("/large")).entryInfoList(QDir::Files, QDir::Name)) {
            const qint64 limit = file.size() > 50LL * 1024 * 1024 ? 400 : 50;
            add("PickedVideoStall/Large/" + file.fileName().toStdString(), file.filePath(), limit, limit > 50 ? 3 : 9);
        }
    }
    add("PickedVideoStall/Crafted/WebMOfEmptyElements/380MB", emptyElementsWebM(380), 400, 3);
    add("PickedVideoStall/Crafted/MP4OfEmptyBoxes/380MB", emptyBoxesMP4(380), 400, 3);
}

} // namespace

int main(int argc, char **argv)
{
    // The app's settings (the size limit) in a folder of the run's own.
    qputenv("PELORAFORMS_ROOT", QDir::tempPath().toUtf8() + "/video-check-bench-" + QByteArray::number(getpid()));
    registerAll();
    return runBenchmarks<QApplication>(
        argc, argv,
        [] {
            // The first check of a process also starts the media library.
            const QString sets = qEnvironmentVariable("PELORA_VIDEO_SETS");
            const QString movie = sets.isEmpty() ? QString() : sets + QStringLiteral("/whole/ff-x264-aac.mp4");
            if (QFileInfo::exists(movie)) {
                const Pick pick = pickOnce(movie);
                std::printf("first pick of the process (%s): longest stall %.1f ms (busy %.1f ms), check %.1f ms\n",
                            pick.taken ? "taken" : "refused", pick.longestStall * 1000, pick.longestBusy * 1000,
                            pick.checkTime * 1000);
            }
        },
        [] {
            Kept<Screen>::letGo();
            QDir(QString::fromUtf8(qgetenv("PELORAFORMS_ROOT"))).removeRecursively();
        });
}
