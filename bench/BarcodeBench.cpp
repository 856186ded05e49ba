// Barcode reading speed per camera frame: a 1080p frame as webcams send it
// (packed YUYV) holding one code of each of the nine kinds, and one holding
// none (most frames), decoded by the same call the scanner's worker makes.
// The scanner drops the frames that come while one is decoded, so this time
// is how long a code in view waits at most, on top of the camera's own.
//   BarcodeBench              (Release build, offscreen)
#include "BenchMain.h"
#include "Latency.h"

#include "BarcodeFrameReader.h"
#include "BarcodePictures.h"
#include "FakeVideoFrameSource.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <chrono>

namespace {

using ZXing::BarcodeFormat;

struct Symbology {
    const char *name;
    BarcodeFormat format;
    const char *text;
    QSize size;
};

const Symbology kinds[] = {
    {"EAN-8", BarcodeFormat::EAN8, "96385074", {400, 200}},
    {"EAN-13", BarcodeFormat::EAN13, "4006381333931", {500, 200}},
    {"PDF417", BarcodeFormat::PDF417, "PELORA PDF417 1234", {600, 240}},
    {"UPC-E", BarcodeFormat::UPCE, "01234565", {400, 200}},
    {"Code128", BarcodeFormat::Code128, "PF-128-abc", {600, 200}},
    {"Code39", BarcodeFormat::Code39, "CODE39 TEST", {700, 200}},
    {"Code93", BarcodeFormat::Code93, "CODE93", {500, 200}},
    {"ITF-14", BarcodeFormat::ITF, "00012345678905", {600, 200}},
    {"Interleaved2of5", BarcodeFormat::ITF, "123456", {400, 200}},
};
constexpr int noCode = static_cast<int>(std::size(kinds));

void DecodeOne1080pFrame(benchmark::State &state)
{
    const int kind = static_cast<int>(state.range(0));
    QList<QImage> codes;
    if (kind < noCode)
        codes.append(BarcodePictures::code(kinds[kind].format, QString::fromLatin1(kinds[kind].text), kinds[kind].size));
    state.SetLabel(kind < noCode ? kinds[kind].name : "no code");
    const QVideoFrame frame =
        FakeVideoFrameSource::frame(BarcodePictures::frame(codes), QVideoFrameFormat::Format_YUYV);
    std::optional<QString> read;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        read = BarcodeFrameReader::read(frame);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (kind < noCode && read != QString::fromLatin1(kinds[kind].text))
        state.SkipWithError("the code was not read");
}

} // namespace

BENCHMARK(DecodeOne1080pFrame)->DenseRange(0, noCode)->Apply([](auto *b) {
    b->UseManualTime()
        ->Iterations(1)
        ->Repetitions(31)
        ->ComputeStatistics("p90", [](const std::vector<double> &v) { return percentile(v, 0.90); })
        ->ComputeStatistics("p99", [](const std::vector<double> &v) { return percentile(v, 0.99); })
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
});

int main(int argc, char **argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv);
}
