// What one picked picture costs in memory and time, through the reader the
// pickers use (DesktopMediaPicker::readImage is PictureFileReader::read and
// no more): the phone photos a person picks for a document page, a picture
// row or the PDF logo, at each of those uses' sizes. Each repetition reads
// the file once; peak_MB is the most memory the read held above what the
// program held before it (VmHWM, started over at each read), and time is
// per read (median, p90, p99), cpu_s the processor time of the slowest.
//   PictureDecodeBench           (Release build, offscreen)
// The pictures are made at the start (the largest take a minute): a 48 MP
// photo as progressive and as baseline JPEG, a 250 MP progressive JPEG
// (the largest picture the reader takes), a 48 MP HEIC, a 600 dpi letter
// scan as greyscale PNG, a 7,700 × 7,700 logo with alpha as RGBA PNG and
// as palette PNG with transparency, and a 48 MP progressive JPEG of 2,080
// scans (every bit of every coefficient a scan of its own).
#include "BenchMain.h"
#include "HeicFiles.h"
#include "Latency.h"
#include "PictureFileReader.h"
#include "ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QTemporaryDir>

#include <jpeglib.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A row of a photo-like picture: smooth shading with some detail, so the
// encoders work as hard as on a photo.
void photoRow(int y, int width, int height, std::vector<JSAMPLE> &rgb)
{
    rgb.resize(size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        const double u = double(x) / width;
        const double v = double(y) / height;
        const double detail = 20 * std::sin(x * 0.05) * std::cos(y * 0.07);
        rgb[size_t(x) * 3] = JSAMPLE(std::clamp(60 + 150 * u + detail, 0.0, 255.0));
        rgb[size_t(x) * 3 + 1] = JSAMPLE(std::clamp(90 + 120 * v - detail, 0.0, 255.0));
        rgb[size_t(x) * 3 + 2] = JSAMPLE(std::clamp(200 - 140 * u * v + detail, 0.0, 255.0));
    }
}

// A JPEG written row by row, so that even 250 MP never sits in memory whole:
// shape sets what differs from libjpeg's defaults, fill makes each row.
bool writeRows(const QString &path, int width, int height, const std::function<void(jpeg_compress_struct &)> &shape,
               const std::function<void(int, std::vector<JSAMPLE> &)> &fill)
{
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    shape(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row;
    while (cinfo.next_scanline < cinfo.image_height) {
        fill(int(cinfo.next_scanline), row);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

bool writeJpeg(const QString &path, int width, int height, bool progressive)
{
    return writeRows(
        path, width, height,
        [progressive](jpeg_compress_struct &cinfo) {
            jpeg_set_quality(&cinfo, 90, TRUE);
            if (progressive)
                jpeg_simple_progression(&cinfo);
        },
        [width, height](int y, std::vector<JSAMPLE> &row) { photoRow(y, width, height, row); });
}

// A JPEG of 2,080 valid scans: the DC of all colours, then each bit of
// each AC coefficient of each colour in a scan of its own.
bool writeManyScanJpeg(const QString &path, int width, int height)
{
    std::vector<jpeg_scan_info> scans;
    scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
    for (int component = 0; component < 3; ++component)
        for (int k = 1; k < 64; ++k) {
            scans.push_back({1, {component, 0, 0, 0}, k, k, 0, 10});
            for (int bit = 9; bit >= 0; --bit)
                scans.push_back({1, {component, 0, 0, 0}, k, k, bit + 1, bit});
        }
    return writeRows(
        path, width, height,
        [&scans](jpeg_compress_struct &cinfo) {
            cinfo.scan_info = scans.data();
            cinfo.num_scans = int(scans.size());
        },
        // A flat grey: the file stays small (about 200 KB), the scans as many.
        [width](int, std::vector<JSAMPLE> &row) { row.assign(size_t(width) * 3, 128); });
}

// A logo with alpha: shading, and a transparent edge that fades in.
QImage logoWithAlpha(int side)
{
    QImage logo(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(logo.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const int edge = std::min({x, y, side - 1 - x, side - 1 - y});
            line[x] = qRgba(20 + 200 * x / side, 60, 200 - 150 * y / side, std::min(255, edge / 4));
        }
    }
    return logo;
}

QImage paletteLogo(int side)
{
    QImage logo(side, side, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (int i = 0; i < 256; ++i)
        colours << qRgba(i, 255 - i, 128, i < 16 ? i * 16 : 255);
    logo.setColorTable(colours);
    for (int y = 0; y < side; ++y) {
        uchar *line = logo.scanLine(y);
        for (int x = 0; x < side; ++x) {
            const int edge = std::min({x, y, side - 1 - x, side - 1 - y});
            line[x] = uchar(edge < 16 ? edge : 16 + (x + y) * 239 / (2 * side));
        }
    }
    return logo;
}

struct Pictures {
    QTemporaryDir folder;
    QString progressive48, baseline48, progressive250, heic48, greyScan, rgbaLogo, paletteLogo, manyScans48;

    Pictures()
    {
        progressive48 = folder.filePath(QStringLiteral("progressive48.jpg"));
        baseline48 = folder.filePath(QStringLiteral("baseline48.jpg"));
        progressive250 = folder.filePath(QStringLiteral("progressive250.jpg"));
        heic48 = folder.filePath(QStringLiteral("photo48.heic"));
        greyScan = folder.filePath(QStringLiteral("scan600dpi.png"));
        rgbaLogo = folder.filePath(QStringLiteral("logo7700rgba.png"));
        paletteLogo = folder.filePath(QStringLiteral("logo7700palette.png"));
        manyScans48 = folder.filePath(QStringLiteral("scans2080.jpg"));
        logoWithAlpha(7700).save(rgbaLogo, "PNG");
        ::paletteLogo(7700).save(paletteLogo, "PNG");
        writeManyScanJpeg(manyScans48, 8000, 6000);
        writeJpeg(progressive48, 8000, 6000, true);
        writeJpeg(baseline48, 8000, 6000, false);
        writeJpeg(progressive250, 18000, 13888, true);
        {
            QImage photo(8000, 6000, QImage::Format_RGB888);
            std::vector<JSAMPLE> row;
            for (int y = 0; y < photo.height(); ++y) {
                photoRow(y, photo.width(), photo.height(), row);
                std::memcpy(photo.scanLine(y), row.data(), row.size());
            }
            QFile out(heic48);
            if (out.open(QIODevice::WriteOnly))
                out.write(heicfiles::encode(photo, 60));
        }
        {
            QImage scan(5100, 6600, QImage::Format_Grayscale8);
            scan.fill(240);
            for (int y = 600; y < 6000; y += 75)
                for (int x = 600; x < 4500; ++x)
                    if ((x / 9 + y) % 5 != 0)
                        std::memset(scan.scanLine(y) + x, 30, 1);
            scan.save(greyScan, "PNG");
        }
    }
};

Pictures &pictures()
{
    static Pictures p;
    return p;
}

const QString &file(int kind)
{
    Pictures &p = pictures();
    const QString *files[] = {&p.progressive48, &p.baseline48, &p.progressive250, &p.heic48,
                              &p.greyScan,      &p.rgbaLogo,   &p.paletteLogo,    &p.manyScans48};
    return *files[kind];
}

const char *kindName(int kind)
{
    const char *names[] = {"progressive JPEG 48 MP",
                           "baseline JPEG 48 MP",
                           "progressive JPEG 250 MP",
                           "HEIC 48 MP",
                           "grey PNG 5100x6600 (600 dpi letter)",
                           "RGBA PNG 7700x7700",
                           "palette PNG with tRNS 7700x7700",
                           "progressive JPEG 48 MP of 2,080 scans"};
    return names[kind];
}

// One picture read for one use: range(0) the picture, range(1) the longest
// side the use asks for (600 the PDF logo, 2000 and 4096 a document page,
// 4096 a picture row).
void ReadPickedPicture(benchmark::State &state)
{
    const int kind = static_cast<int>(state.range(0));
    const int side = static_cast<int>(state.range(1));
    const QString &path = file(kind);
    state.SetLabel(QStringLiteral("%1 at %2 px").arg(QLatin1String(kindName(kind))).arg(side).toStdString());
    Latency latency(state);
    PictureFileReader::Result read;
    double peak = 0;
    double cpu = 0;
    const auto cpuSeconds = [] {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    for (auto _ : state) {
        read = {};
        resetPeak();
        const long before = statusKB("VmRSS");
        const double cpuBefore = cpuSeconds();
        latency.measure([&] { read = PictureFileReader::read(path, side); });
        cpu = std::max(cpu, cpuSeconds() - cpuBefore);
        peak = std::max(peak, (statusKB("VmHWM") - before) / 1024.0);
    }
    state.counters["peak_MB"] = peak;
    state.counters["cpu_s"] = cpu;
    state.counters["read"] = read.picture.isNull() ? 0 : 1;
    if (read.picture.isNull())
        state.SetLabel(QStringLiteral("%1 at %2 px: %3").arg(QLatin1String(kindName(kind))).arg(side).arg(read.failure).toStdString());
}

} // namespace

BENCHMARK(ReadPickedPicture)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {600, 2000, 4096}})
    ->Apply([](auto *b) { singleOperations(b, 5); });

int main(int argc, char **argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv, [] { pictures(); });
}
