// Wrong and right barcode readings on camera frames of our own making, for
// the scanner and for zxing-cpp at its defaults (ReadBarcode with default
// hints) on the same frames. A measuring program, not a timing benchmark.
//
//   covered   many codes of each kind and length, a strip of tape 1 to 3
//             characters wide across them at nine places (level with the
//             bars or at 12 degrees), the code level, soft, turned 12, -20
//             or 28 degrees, or far off.
//   whole     the same codes without tape, seen those ways and blurred,
//             noisy and dim.
//   spoiled   the barcode tests' spoiled frames (the nine kinds far off,
//             turned, blurred, noisy, all at once) and the nine kinds dim.
//
// For each scene two frames are made (the same scene, new sensor noise), as
// a still camera sends them. "frame": the first frame read on its own
// (BarcodeFrameReader::read); "sheet": what the scanner shows in its sheet,
// the frames offered in turn to a BarcodeFrameReader, the first code it
// tells. zxing's "sheet" is its first reading of the two frames.
// Also the time of one frame's read (median, p90, p99 by the clock).
//
//   BarcodeCoveredSets [--stride N] [--kind NAME] [--dump DIR] [--quiet]
//     --stride N  only every Nth scene (a quick look)
//     --kind      only that kind (as named in the table)
//     --set       only that set (covered, whole, spoiled)
//     --match     only scenes whose description holds that text
//     --list      every scene's readings
//     --dump      wrong readings' frames saved there as PNG
//     --save      every scene's first frame saved there as PNG
#include "BarcodeFrameReader.h"
#include "BarcodePictures.h"
#include "BarcodeKinds.h"
#include "Percentile.h"
#include "ScannerReading.h"
#include "FakeVideoFrameSource.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using ZXing::BarcodeFormat;

using namespace BarcodeKinds;

constexpr int codesPerKind = 4;

// Dims a frame: every level times gain, then sensor noise.
QImage dimmed(const QImage &grey, double gain, double noise, quint32 seed)
{
    QImage out = grey.copy();
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0, noise);
    for (int y = 0; y < out.height(); ++y) {
        uchar *row = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x)
            row[x] = static_cast<uchar>(std::clamp(static_cast<int>(std::lround(row[x] * gain + normal(random))), 0, 255));
    }
    return out;
}

using BarcodePictures::Look;

const std::vector<Look> &coveredLooks()
{
    static const std::vector<Look> list{
        {"level", 1, 0, 0.6, 4},      {"level soft", 1, 0, 1.2, 10}, {"turned 12", 1, 12, 0.6, 5},
        {"turned -20", 1, -20, 0.6, 5}, {"turned 28", 1, 28, 0.6, 5},  {"far 0.6", 0.6, 0, 0.8, 8},
    };
    return list;
}

// Whole codes: the covered looks and three more; dim is made afterwards.
struct WholeLook {
    Look look;
    double dim = 0; // gain; 0: not dimmed
};
const std::vector<WholeLook> &wholeLooks()
{
    static const std::vector<WholeLook> list{
        {coveredLooks()[0]}, {coveredLooks()[1]}, {coveredLooks()[2]}, {coveredLooks()[3]},
        {coveredLooks()[4]}, {coveredLooks()[5]}, {{"blur 2", 1, 0, 2.0, 4}}, {{"noise 30", 1, 0, 0.6, 30}},
        {{"dim", 1, 0, 0.8, 0}, 0.25},
    };
    return list;
}

struct Tape {
    double at;      // the tape's middle, as a share of the bars' span
    double width;   // characters
    double degrees; // from the bars' direction
};

std::vector<Tape> tapes()
{
    std::vector<Tape> out;
    const double places[] = {0.0, 0.12, 0.25, 0.38, 0.5, 0.56, 0.62, 0.75, 0.88, 1.0};
    int i = 0;
    for (const double width : {1.0, 2.0, 3.0})
        for (const double at : places)
            out.push_back({at, width, (i++ % 2) ? 12.0 : 0.0});
    return out;
}

// One scene: what is in front of the camera, made into frames on demand.
struct Scene {
    QString kind;
    QString set;  // covered, whole, spoiled
    QString what; // for the listing of wrong readings
    QString expected;
    std::function<QImage(int frame)> frame;
};

struct Tally {
    int scenes = 0;
    int oursFrameRight = 0, oursFrameWrong = 0;
    int oursSheetRight = 0, oursSheetWrong = 0;
    int zxingFrameRight = 0, zxingFrameWrong = 0;
    int zxingSheetRight = 0, zxingSheetWrong = 0;
};

QVideoFrame videoFrame(const QImage &grey)
{
    return FakeVideoFrameSource::frame(grey, QVideoFrameFormat::Format_Y8);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int stride = 1;
    QString onlyKind;
    QString dump;
    QString match;
    QString onlySet;
    bool quiet = false;
    bool list = false;
    QString save;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == "--stride" && i + 1 < argc)
            stride = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else if (arg == "--kind" && i + 1 < argc)
            onlyKind = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--dump" && i + 1 < argc)
            dump = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--set" && i + 1 < argc)
            onlySet = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--match" && i + 1 < argc)
            match = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--save" && i + 1 < argc)
            save = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--list")
            list = true;
        else if (arg == "--quiet")
            quiet = true;
    }
    if (!dump.isEmpty())
        QDir().mkpath(dump);

    std::vector<Scene> scenes;
    // Covered and whole codes of our own.
    const std::vector<Tape> tapeList = tapes();
    for (size_t k = 0; k < kinds().size(); ++k) {
        const Kind &kind = kinds()[k];
        std::mt19937 random(static_cast<quint32>(1000 + k));
        for (int v = 0; v < codesPerKind; ++v) {
            const Code code = kind.make(random, v);
            const BarcodePictures::Printed print = BarcodePictures::printed(kind.format, code.printed, v % 2 == 0);
            const double character = characterModules(kind, code, print.modules);
            for (size_t t = 0; t < tapeList.size(); ++t) {
                const Tape tape = tapeList[t];
                for (size_t l = 0; l < coveredLooks().size(); ++l) {
                    const Look look = coveredLooks()[l];
                    const quint32 seed = static_cast<quint32>(k * 100000 + v * 10000 + t * 100 + l * 10);
                    Scene scene;
                    scene.kind = QString::fromLatin1(kind.name);
                    scene.set = QStringLiteral("covered");
                    scene.what = QStringLiteral("%1 (%2, seed %3), tape %4 chars at %5, %6 deg, %7")
                                     .arg(code.expected, v % 2 == 0 ? "tall" : "short")
                                     .arg(seed)
                                     .arg(tape.width)
                                     .arg(tape.at)
                                     .arg(tape.degrees)
                                     .arg(QString::fromLatin1(look.name));
                    scene.expected = code.expected;
                    scene.frame = [print, tape, look, character, seed](int frame) {
                        const QImage covered =
                            BarcodePictures::tapedAt(print, tape.at, tape.width, character, tape.degrees);
                        return BarcodePictures::cameraFrame(covered, look, seed + static_cast<quint32>(frame));
                    };
                    scenes.push_back(std::move(scene));
                }
            }
            for (size_t l = 0; l < wholeLooks().size(); ++l) {
                const WholeLook how = wholeLooks()[l];
                const quint32 seed = static_cast<quint32>(k * 100000 + v * 10000 + 9000 + l * 10);
                Scene scene;
                scene.kind = QString::fromLatin1(kind.name);
                scene.set = QStringLiteral("whole");
                scene.what = QStringLiteral("%1, %2").arg(code.expected, QString::fromLatin1(how.look.name));
                scene.expected = code.expected;
                scene.frame = [print, how, seed](int frame) {
                    const QImage seen =
                        BarcodePictures::cameraFrame(print.picture, how.look, seed + static_cast<quint32>(frame));
                    return how.dim > 0 ? dimmed(seen, how.dim, 3, seed + static_cast<quint32>(frame)) : seen;
                };
                scenes.push_back(std::move(scene));
            }
        }
    }
    // The tests' spoiled frames, and the nine kinds dim.
    const auto &spoilings = BarcodePictures::spoilings();
    for (int s = 0; s < static_cast<int>(spoilings.size()); ++s)
        for (int k = 0; k < BarcodePictures::kindCount; ++k)
            for (int l = 0; l < static_cast<int>(spoilings[static_cast<size_t>(s)].looks.size()); ++l) {
                Scene scene;
                scene.kind = QStringLiteral("spoiled %1").arg(QString::fromLatin1(spoilings[static_cast<size_t>(s)].name));
                scene.set = QStringLiteral("spoiled");
                scene.what = QStringLiteral("%1, %2").arg(
                    QString::fromLatin1(BarcodePictures::nine[k].name),
                    QString::fromLatin1(spoilings[static_cast<size_t>(s)].looks[static_cast<size_t>(l)].name));
                scene.expected = QString::fromLatin1(BarcodePictures::nine[k].text);
                scene.frame = [s, k, l](int frame) {
                    if (frame == 0)
                        return BarcodePictures::spoiledFrame(s, k, l);
                    const Look &how = BarcodePictures::spoilings()[static_cast<size_t>(s)].looks[static_cast<size_t>(l)];
                    return BarcodePictures::cameraFrame(BarcodePictures::code(BarcodePictures::nine[k]), how,
                                                        static_cast<quint32>(50000 + 100 * s + 10 * k + l));
                };
                scenes.push_back(std::move(scene));
            }
    for (int k = 0; k < BarcodePictures::kindCount; ++k)
        for (int l = 0; l < 3; ++l) {
            const double gains[] = {0.35, 0.25, 0.18};
            const double noises[] = {3, 4, 5};
            Scene scene;
            scene.kind = QStringLiteral("spoiled dim");
            scene.set = QStringLiteral("spoiled");
            scene.what = QStringLiteral("%1, dim %2").arg(QString::fromLatin1(BarcodePictures::nine[k].name)).arg(gains[l]);
            scene.expected = QString::fromLatin1(BarcodePictures::nine[k].text);
            scene.frame = [k, l, gains, noises](int frame) {
                const quint32 seed = static_cast<quint32>(70000 + 10 * k + l + 1000 * frame);
                const QImage seen = BarcodePictures::cameraFrame(BarcodePictures::code(BarcodePictures::nine[k]),
                                                                 {"dim", 1, 0, 0.8, 0}, seed);
                return dimmed(seen, gains[l], noises[l], seed);
            };
            scenes.push_back(std::move(scene));
        }

    QTextStream out(stdout);
    out << "load at start: " << loadNow() << "\n";
    out.flush();
    std::map<QString, Tally> tallies; // "set/kind"
    std::vector<QString> order;
    std::vector<double> coveredMs;
    std::vector<double> spoiledMs;
    QElapsedTimer run;
    run.start();
    int index = 0;
    int done = 0;
    for (const Scene &scene : scenes) {
        if (index++ % stride != 0)
            continue;
        if (!onlyKind.isEmpty() && scene.kind != onlyKind)
            continue;
        if (!match.isEmpty() && !scene.what.contains(match))
            continue;
        if (!onlySet.isEmpty() && scene.set != onlySet)
            continue;
        const QString key = scene.set + "/" + scene.kind;
        if (!tallies.count(key))
            order.push_back(key);
        Tally &tally = tallies[key];
        ++tally.scenes;
        const QImage frames[2] = {scene.frame(0), scene.frame(1)};
        const QVideoFrame video[2] = {videoFrame(frames[0]), videoFrame(frames[1])};
        if (!save.isEmpty())
            frames[0].save(QStringLiteral("%1/scene-%2.png").arg(save).arg(index));

        const auto start = std::chrono::steady_clock::now();
        const std::optional<QString> oursFrame = BarcodeFrameReader::read(video[0]);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        (scene.set == "spoiled" ? spoiledMs : coveredMs).push_back(ms);

        // The scanner: frames offered in turn, the first code told.
        const std::optional<QString> oursSheet = scannerReading(video);
        const std::optional<QString> zxingFrame = zxingDefaults(frames[0]);
        const std::optional<QString> zxingSheet = zxingFrame ? zxingFrame : zxingDefaults(frames[1]);

        const auto count = [&](const std::optional<QString> &got, int &right, int &wrong, const char *who) {
            if (!got)
                return;
            if (*got == scene.expected) {
                ++right;
                return;
            }
            ++wrong;
            if (!quiet)
                out << "  wrong (" << who << "): " << scene.kind << ": " << scene.what << " -> " << *got << "\n";
            if (!dump.isEmpty())
                frames[0].save(QStringLiteral("%1/%2-%3-%4.png").arg(dump).arg(index).arg(QString::fromLatin1(who)).arg(*got));
        };
        if (list)
            out << "  scene " << scene.kind << ": " << scene.what << ": ours " << oursFrame.value_or("-") << " / "
                << oursSheet.value_or("-") << ", zxing " << zxingFrame.value_or("-") << "\n";
        count(oursFrame, tally.oursFrameRight, tally.oursFrameWrong, "ours frame");
        count(oursSheet, tally.oursSheetRight, tally.oursSheetWrong, "ours sheet");
        count(zxingFrame, tally.zxingFrameRight, tally.zxingFrameWrong, "zxing frame");
        count(zxingSheet, tally.zxingSheetRight, tally.zxingSheetWrong, "zxing sheet");
        if (++done % 200 == 0) {
            out << "  ... " << done << " scenes, " << run.elapsed() / 1000 << " s, load " << loadNow() << "\n";
            out.flush();
        }
    }

    out << "\nright / wrong readings; frame: the first frame alone; sheet: the scanner over two frames\n";
    out << QStringLiteral("%1 %2 | %3 %4 | %5 %6\n")
               .arg("set/kind", -28)
               .arg("scenes", 6)
               .arg("ours frame", 13)
               .arg("ours sheet", 13)
               .arg("zxing frame", 13)
               .arg("zxing sheet", 13);
    std::map<QString, Tally> totals;
    const auto line = [&](const QString &name, const Tally &t) {
        const auto pair = [](int right, int wrong) { return QStringLiteral("%1 / %2").arg(right, 5).arg(wrong, 4); };
        out << QStringLiteral("%1 %2 | %3 %4 | %5 %6\n")
                   .arg(name, -28)
                   .arg(t.scenes, 6)
                   .arg(pair(t.oursFrameRight, t.oursFrameWrong), 13)
                   .arg(pair(t.oursSheetRight, t.oursSheetWrong), 13)
                   .arg(pair(t.zxingFrameRight, t.zxingFrameWrong), 13)
                   .arg(pair(t.zxingSheetRight, t.zxingSheetWrong), 13);
    };
    for (const QString &key : order) {
        const Tally &t = tallies[key];
        line(key, t);
        Tally &total = totals[key.section('/', 0, 0)];
        total.scenes += t.scenes;
        total.oursFrameRight += t.oursFrameRight;
        total.oursFrameWrong += t.oursFrameWrong;
        total.oursSheetRight += t.oursSheetRight;
        total.oursSheetWrong += t.oursSheetWrong;
        total.zxingFrameRight += t.zxingFrameRight;
        total.zxingFrameWrong += t.zxingFrameWrong;
        total.zxingSheetRight += t.zxingSheetRight;
        total.zxingSheetWrong += t.zxingSheetWrong;
    }
    for (const auto &[set, t] : totals)
        line("all " + set, t);
    out << QStringLiteral("\none frame's read (ms, by the clock): covered and whole p50 %1, p90 %2, p99 %3; "
                          "spoiled p50 %4, p90 %5, p99 %6\n")
               .arg(percentile(coveredMs, 0.5), 0, 'f', 1)
               .arg(percentile(coveredMs, 0.9), 0, 'f', 1)
               .arg(percentile(coveredMs, 0.99), 0, 'f', 1)
               .arg(percentile(spoiledMs, 0.5), 0, 'f', 1)
               .arg(percentile(spoiledMs, 0.9), 0, 'f', 1)
               .arg(percentile(spoiledMs, 0.99), 0, 'f', 1);
    out << "load at end: " << loadNow() << ", " << run.elapsed() / 1000 << " s\n";
    return 0;
}
