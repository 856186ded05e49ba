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

constexpr int noCode = BarcodePictures::kindCount;

void DecodeOne1080pFrame(benchmark::State &state)
{
    const int kind = static_cast<int>(state.range(0));
    QList<QImage> codes;
    if (kind < noCode)
        codes.append(BarcodePictures::code(BarcodePictures::nine[kind]));
    state.SetLabel(kind < noCode ? BarcodePictures::nine[kind].name : "no code");
    const QVideoFrame frame =
        FakeVideoFrameSource::frame(BarcodePictures::frame(codes), QVideoFrameFormat::Format_YUYV);
    std::optional<QString> read;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        read = BarcodeFrameReader::read(frame);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (kind < noCode && read != QString::fromLatin1(BarcodePictures::nine[kind].text))
        state.SkipWithError("the code was not read");
}

} // namespace

BENCHMARK(DecodeOne1080pFrame)->DenseRange(0, noCode)->Apply([](auto *b) { singleOperations(b, 31); });

int main(int argc, char **argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv);
}
