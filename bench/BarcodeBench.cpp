// Barcode scanning speed per camera frame, through the scanner's own code.
//   DecodeOne1080pFrame        a 1080p frame as webcams send it (packed YUYV)
//                              holding one clean code of each of the nine
//                              kinds, or none, decoded by the call the
//                              scanner's worker makes.
//   DecodeOneSpoiledFrame      the same for the frames the barcode tests read
//                              (the nine kinds far off, turned, blurred, noisy,
//                              all at once) and for frames of sensor noise
//                              without a code, most of what a scanner sees.
//                              Counters: read (share of frames read right),
//                              cpu_ms (all threads' CPU time for the frame).
//   DecodeITF14OnCarton        an ITF-14 carton label in its bearer box, as
//                              the tests print it on board, seen at a label
//                              width of 500 to 800 pixels (sharp, soft and
//                              noisy, turned 3 degrees, blurred and JPEG);
//                              counters as above.
//   ScannerMainThreadPerFrame  the scanner screen in a phone-sized window
//                              with a camera sending 30 noisy frames a second
//                              and no code in view: the main thread's time
//                              per frame (the frame handed on, the camera
//                              picture drawn): p50_ms, p90_ms, p99_ms by the
//                              clock, frame_cpu_p50_ms (p90, p99) in the main
//                              thread's CPU time (what other programs on a
//                              busy machine do not add); main_cpu_ms_per_frame,
//                              the main thread's CPU time over the whole run
//                              per frame (the event loop between frames
//                              included); decoded_per_s, the frames the
//                              scanner looked at per second.
// The scanner drops the frames that come while one is decoded, so the time
// per frame is how long a code in view waits at most, on top of the camera's
// own.
//   BarcodeBench              (Release build, offscreen)
#include "BenchMain.h"
#include "Latency.h"
#include "ProcessCpu.h"

#include "AppWindow.h"
#include "BarcodeFrameReader.h"
#include "BarcodePictures.h"
#include "BarcodePreviewView.h"
#include "BarcodeScanViewController.h"
#include "FakeVideoFrameSource.h"
#include "MediaPicker.h"
#include "RecordingMediaPicker.h"
#include "ViewController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int noCode = BarcodePictures::kindCount;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU time of the calling thread, in seconds.
double threadCpu()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

QVideoFrame webcamFrame(const QImage &picture)
{
    return FakeVideoFrameSource::frame(picture, QVideoFrameFormat::Format_YUYV);
}

QVideoFrame copied(const QVideoFrame &frame)
{
    QVideoFrame from(frame);
    QVideoFrame to(from.surfaceFormat());
    from.map(QVideoFrame::ReadOnly);
    to.map(QVideoFrame::WriteOnly);
    for (int plane = 0; plane < from.planeCount(); ++plane)
        std::memcpy(to.bits(plane), from.bits(plane), static_cast<size_t>(from.mappedBytes(plane)));
    to.unmap();
    from.unmap();
    return to;
}

void DecodeOne1080pFrame(benchmark::State &state)
{
    const int kind = static_cast<int>(state.range(0));
    QList<QImage> codes;
    if (kind < noCode)
        codes.append(BarcodePictures::code(BarcodePictures::nine[kind]));
    state.SetLabel(kind < noCode ? BarcodePictures::nine[kind].name : "no code");
    const QVideoFrame frame = webcamFrame(BarcodePictures::frame(codes));
    std::optional<QString> read;
    for (auto _ : state) {
        const auto start = Clock::now();
        read = BarcodeFrameReader::read(frame);
        state.SetIterationTime(seconds(start));
    }
    if (kind < noCode && read != QString::fromLatin1(BarcodePictures::nine[kind].text))
        state.SkipWithError("the code was not read");
}

// Sensor noise of these sigmas on frames without a code.
const double noiseWithoutCode[] = {8, 20};
constexpr int noiseCount = 2;

struct SpoiledFrame {
    QVideoFrame frame;
    std::optional<QString> text; // none: no code in it
};

// The frames of one class (a spoiling of the tests, or noise without a code).
const std::vector<SpoiledFrame> &spoiledFrames(int which)
{
    static std::map<int, std::vector<SpoiledFrame>> made;
    std::vector<SpoiledFrame> &frames = made[which];
    if (!frames.empty())
        return frames;
    const auto &spoilings = BarcodePictures::spoilings();
    if (which < static_cast<int>(spoilings.size())) {
        for (int k = 0; k < noCode; ++k)
            for (int l = 0; l < static_cast<int>(spoilings[static_cast<size_t>(which)].looks.size()); ++l)
                frames.push_back({webcamFrame(BarcodePictures::spoiledFrame(which, k, l)),
                                  QString::fromLatin1(BarcodePictures::nine[k].text)});
    } else {
        QImage nothing(1, 1, QImage::Format_Grayscale8);
        nothing.fill(150);
        const double sigma = noiseWithoutCode[which - static_cast<int>(spoilings.size())];
        for (quint32 seed = 1; seed <= 9; ++seed)
            frames.push_back(
                {webcamFrame(BarcodePictures::cameraFrame(nothing, {"noise", 1, 0, 0, sigma}, seed)), std::nullopt});
    }
    return frames;
}

QString spoiledName(int which)
{
    const auto &spoilings = BarcodePictures::spoilings();
    if (which < static_cast<int>(spoilings.size()))
        return QString::fromLatin1(spoilings[static_cast<size_t>(which)].name);
    return QStringLiteral("no code, noise %1").arg(noiseWithoutCode[which - static_cast<int>(spoilings.size())]);
}

// Decodes one frame as the scanner does, timed with the CPU it takes on all
// threads; "read" is 1 when its code came out.
void decodeAndCount(benchmark::State &state, const SpoiledFrame &frame)
{
    std::optional<QString> read;
    for (auto _ : state) {
        const double cpu = settledProcessCpu();
        const auto start = Clock::now();
        read = BarcodeFrameReader::read(frame.frame);
        state.SetIterationTime(seconds(start));
        state.counters["cpu_ms"] = (settledProcessCpu() - cpu) * 1000;
    }
    state.counters["read"] = frame.text && read == frame.text ? 1 : 0;
    if (read && read != frame.text)
        state.SkipWithError("a frame was read as another code");
}

// Each repetition decodes the class's next frame, so the repetitions go
// round all of them; the mean of "read" is the class's read rate.
void DecodeOneSpoiledFrame(benchmark::State &state)
{
    const int which = static_cast<int>(state.range(0));
    const std::vector<SpoiledFrame> &frames = spoiledFrames(which);
    static std::map<int, size_t> next;
    const SpoiledFrame &frame = frames[next[which]++ % frames.size()];
    state.SetLabel(spoiledName(which).toStdString());
    decodeAndCount(state, frame);
}

// The tests' two carton labels, each seen the tests' four ways, at one
// label width.
const std::vector<SpoiledFrame> &cartonFrames(int labelWidth)
{
    static std::map<int, std::vector<SpoiledFrame>> made;
    std::vector<SpoiledFrame> &frames = made[labelWidth];
    if (!frames.empty())
        return frames;
    using BarcodePictures::Look;
    const Look looks[] = {{"sharp"}, {"soft, noisy", 1, 0, 0.8, 12}, {"turned 3 deg", 1, 3, 0.7, 6},
                          {"blurred, jpeg", 1, 0, 1.3, 6, 60}};
    quint32 seed = 7;
    for (const QString &digits : {QStringLiteral("15400141288763"), QStringLiteral("09501101530003")}) {
        const QImage label(QStringLiteral(PELORA_FIXTURES_DIR "/barcodes/itf14-%1.png").arg(digits));
        if (label.isNull())
            return frames;
        const QImage carton = BarcodePictures::printedOnCarton(label, 1);
        for (Look look : looks) {
            look.scale = static_cast<double>(labelWidth) / label.width();
            frames.push_back({webcamFrame(BarcodePictures::cameraFrame(carton, look, seed++)), digits});
        }
    }
    return frames;
}

void DecodeITF14OnCarton(benchmark::State &state)
{
    const int labelWidth = static_cast<int>(state.range(0));
    const std::vector<SpoiledFrame> &frames = cartonFrames(labelWidth);
    if (frames.empty()) {
        state.SkipWithError("the carton labels are missing");
        return;
    }
    static std::map<int, size_t> next;
    const SpoiledFrame &frame = frames[next[labelWidth]++ % frames.size()];
    state.SetLabel(QStringLiteral("ITF-14 label %1 px wide").arg(labelWidth).toStdString());
    decodeAndCount(state, frame);
}

// The scanner screen presented in a phone-sized window, its camera a fake
// that the benchmark feeds.
struct ScannerScreen {
    ScopedFakeCamera camera;
    std::unique_ptr<AppWindow> window = std::make_unique<AppWindow>();
    ViewController *root = new ViewController;
    BarcodeScanViewController *scanner = new BarcodeScanViewController;

    ScannerScreen()
    {
        MediaPicker::setShared(std::make_shared<RecordingMediaPicker>());
        window->resize(390, 844);
        window->setRootViewController(root);
        window->show();
        root->present(scanner);
        settle(500);
    }
    ~ScannerScreen()
    {
        window.reset();
        settle(50);
        MediaPicker::setShared(nullptr);
    }
    static void settle(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

void ScannerMainThreadPerFrame(benchmark::State &state)
{
    const double sigma = noiseWithoutCode[state.range(0)];
    state.SetLabel(QStringLiteral("1080p YUYV at 30 fps, no code, noise %1").arg(sigma).toStdString());
    QImage nothing(1, 1, QImage::Format_Grayscale8);
    nothing.fill(150);
    std::vector<QVideoFrame> frames;
    for (quint32 seed = 1; seed <= 8; ++seed)
        frames.push_back(webcamFrame(BarcodePictures::cameraFrame(nothing, {"noise", 1, 0, 0, sigma}, seed)));
    ScannerScreen screen;
    if (!screen.camera.latest || !screen.camera.latest->isRunning()) {
        state.SkipWithError("the scanner did not start its camera");
        return;
    }
    BarcodeFrameReader *reader = screen.scanner->metadataOutput();
    const int decodedBefore = reader->decodedFrames();
    Latency latency(state);
    std::vector<double> mainCpuPerFrame;
    size_t n = 0;
    const double mainCpu = threadCpu();
    const auto first = Clock::now();
    auto due = first;
    for (auto _ : state) {
        // The camera's pace: a frame every 33 ms, the event loop waiting between.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
        if (wait > 0) {
            QEventLoop loop;
            QTimer::singleShot(static_cast<int>(wait), Qt::PreciseTimer, &loop, &QEventLoop::quit);
            loop.exec();
        }
        due += std::chrono::microseconds(33333);
        // The frame's arrival and the picture drawn, all on the main thread
        // (drawn at once here: the window would draw it at its next update).
        // A frame of its own, as a camera's: Qt keeps a frame's picture once drawn.
        const QVideoFrame frame = copied(frames[n++ % frames.size()]);
        const double cpu = threadCpu();
        latency.measure([&] {
            screen.camera.latest->push(frame);
            screen.scanner->cameraLayer()->repaint();
            QApplication::processEvents();
        });
        mainCpuPerFrame.push_back((threadCpu() - cpu) * 1000);
    }
    state.counters["decoded_per_s"] = (reader->decodedFrames() - decodedBefore) / seconds(first);
    state.counters["main_cpu_ms_per_frame"] = (threadCpu() - mainCpu) * 1000 / static_cast<double>(n);
    state.counters["frame_cpu_p50_ms"] = percentile(mainCpuPerFrame, 0.50);
    state.counters["frame_cpu_p90_ms"] = percentile(mainCpuPerFrame, 0.90);
    state.counters["frame_cpu_p99_ms"] = percentile(mainCpuPerFrame, 0.99);
}

} // namespace

BENCHMARK(DecodeOne1080pFrame)->DenseRange(0, noCode)->Apply([](auto *b) { singleOperations(b, 31); });
BENCHMARK(DecodeOneSpoiledFrame)
    ->DenseRange(0, static_cast<int>(BarcodePictures::spoilings().size()) + noiseCount - 1)
    ->Apply([](auto *b) { singleOperations(b, 54); });
BENCHMARK(DecodeITF14OnCarton)->DenseRange(500, 800, 100)->Apply([](auto *b) { singleOperations(b, 16); });
BENCHMARK(ScannerMainThreadPerFrame)
    ->DenseRange(0, noiseCount - 1)
    ->UseManualTime()
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
