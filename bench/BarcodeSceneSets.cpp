// Right and wrong barcode readings of codes as people hold them in front of
// a webcam (640 x 480), for the scanner and for zxing-cpp at its defaults
// (ReadBarcode with default hints) on the same frames, and the scanner's
// processor time per frame. A measuring program, not a timing benchmark.
//
// Many codes of each kind and length (BarcodeKinds), each on its label
// (its digits below it) and seen in scenes (BarcodeScenes):
//   whole    level; print beside (a price 8 to 45 modules past an end);
//            an EAN-2 or EAN-5 add-on (EAN-13, UPC-A); perspective, the
//            label's far edge 10 % or 20 % narrower than its near edge;
//            curled round a bottle or a can; a glare stripe across the code;
//            a close-up with 2 to 4 modules of quiet zone in view; and the
//            barcode tests' spoiled frames (1080p).
//   covered  a strip of tape 1 to 3 characters wide at many places and
//            angles (on level, turned, slanted, curled labels and labels
//            with print beside), a fingertip, glare that washes bars out.
//            "both ends": whether the first and the last bar still show.
//   nothing  frames with no code (a label of print, sensor noise).
// For each scene two frames are made (the same scene, new sensor noise), as
// a still camera sends them. "frame": the first frame read on its own
// (BarcodeFrameReader::read); "sheet": what the scanner shows in its sheet,
// the frames offered in turn to a BarcodeFrameReader, the first code it
// tells. zxing's "sheet" is its first reading of the two frames.
// Processor time of one frame's read (all threads, median, p90, p99), and
// its time by the clock.
//
//   BarcodeSceneSets [--stride N] [--kind NAME] [--set SET] [--scene TEXT]
//                    [--match TEXT] [--list] [--quiet] [--frames DIR]
//                    [--csv FILE] [--beside NAME=FILE ...]
//     --stride N  only every Nth scene (a quick look)
//     --kind      only that kind (as named in the table)
//     --set       only that set (whole, covered, nothing)
//     --scene     only scenes of that scene kind (e.g. "perspective 10%")
//     --match     only scenes whose description holds that text
//     --list      every scene's readings
//     --frames    frames kept there as PNG, made once (the same frames for
//                 every build that is measured)
//     --csv       every scene's readings and times written there
//     --beside    another build's --csv, shown beside ours in the tables
#include "BarcodeKinds.h"
#include "BarcodePictures.h"
#include "BarcodeReadingTables.h"
#include "BarcodeScenes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

using namespace BarcodeKinds;
namespace S = BarcodeScenes;

constexpr int codesPerKind = 6;

struct Scene : BarcodeReadingTables::SceneFacts {
    std::function<QImage(int frame)> frame;
};

double uniform(std::mt19937 &r, double from, double to)
{
    return std::uniform_real_distribution<double>(from, to)(r);
}

template <class T> const T &pick(std::mt19937 &r, const std::vector<T> &list)
{
    return list[r() % list.size()];
}

// A webcam's look, a little different from scene to scene.
S::Camera webcam(std::mt19937 &r)
{
    S::Camera camera;
    camera.blur = uniform(r, 0.5, 0.9);
    camera.noise = uniform(r, 3, 6);
    camera.light = uniform(r, 0, 0.25);
    camera.background = static_cast<int>(uniform(r, 90, 170));
    if (r() % 4 == 0)
        camera.jpegQuality = 70;
    return camera;
}

S::Pose level(std::mt19937 &r, double codeWidthFrom = 280, double codeWidthTo = 470)
{
    S::Pose pose;
    pose.codeWidth = uniform(r, codeWidthFrom, codeWidthTo);
    pose.roll = uniform(r, -4, 4);
    pose.offset = QPointF(uniform(r, -20, 20), uniform(r, -30, 30));
    return pose;
}

// The label at an angle: its far edge (top, bottom or side) `narrower` of
// its near edge's length (a pinhole camera: lengths go as one over depth).
S::Pose atAnAngle(std::mt19937 &r, const S::Label &label, double narrower, int edge)
{
    S::Pose pose = level(r);
    pose.roll = uniform(r, -3, 3);
    const double f = S::Camera().focal;
    const bool sideways = edge >= 2;
    const double extent = sideways ? label.picture.width() : label.picture.height();
    double distance = f * label.bars.width() / pose.codeWidth;
    // Depth apart of the two edges: (z + k) / (z - k) = 1 / (1 - narrower).
    double sine = 2 * narrower * distance / ((2 - narrower) * extent);
    if (sine > std::sin(65 * std::numbers::pi / 180)) {
        // Closer, so that so much narrowing is seen at 65 degrees.
        sine = std::sin(65 * std::numbers::pi / 180);
        distance = sine * (2 - narrower) * extent / (2 * narrower);
        pose.codeWidth = f * label.bars.width() / distance;
    }
    const double degrees = std::asin(sine) * 180 / std::numbers::pi;
    if (sideways)
        pose.yaw = edge == 2 ? degrees : -degrees;
    else
        pose.pitch = edge == 0 ? degrees : -degrees;
    return pose;
}

// Round a bottle (bars along its axis), the code spanning `halfAngle`
// either side of the middle, the camera a little above or below; or round
// a can lying down or standing, the code along its axis.
S::Pose curled(std::mt19937 &r, const S::Label &label, double halfAngle, bool can)
{
    S::Pose pose = level(r, 300, 460);
    pose.surface = can ? S::Pose::Surface::Can : S::Pose::Surface::Bottle;
    const double halfLength = can ? label.bars.height() / 2 : label.bars.width() / 2;
    pose.radiusModules = halfLength / (halfAngle * std::numbers::pi / 180) / S::labelModule;
    pose.pitch = uniform(r, -15, 15);
    if (can && r() % 2 == 0)
        pose.roll = 90 + uniform(r, -4, 4); // standing: the code runs up the can
    return pose;
}

QString describe(const S::Pose &pose)
{
    QString out = QStringLiteral("width %1").arg(pose.codeWidth, 0, 'f', 0);
    if (pose.roll != 0)
        out += QStringLiteral(", roll %1").arg(pose.roll, 0, 'f', 1);
    if (pose.pitch != 0)
        out += QStringLiteral(", pitch %1").arg(pose.pitch, 0, 'f', 1);
    if (pose.yaw != 0)
        out += QStringLiteral(", yaw %1").arg(pose.yaw, 0, 'f', 1);
    if (pose.surface != S::Pose::Surface::Flat)
        out += QStringLiteral(", %1 radius %2 modules")
                   .arg(pose.surface == S::Pose::Surface::Bottle ? "bottle" : "can")
                   .arg(pose.radiusModules, 0, 'f', 0);
    return out;
}

const std::vector<QString> &prices()
{
    static const std::vector<QString> list{QStringLiteral("$4.99"), QStringLiteral("€12.50"), QStringLiteral("1.29"),
                                           QStringLiteral("2 for $5"), QStringLiteral("£0.89"),
                                           QStringLiteral("BEST BEFORE 12/25")};
    return list;
}

bool isEanOrUpc(BarcodeFormat format)
{
    return format == BarcodeFormat::EAN13 || format == BarcodeFormat::UPCA;
}

void addScene(std::vector<Scene> &scenes, const QString &set, const Kind &kind, const QString &sceneKind,
              const Code &code, const S::Label &label, const S::Pose &pose, const S::Camera &camera, quint32 seed,
              const QString &what)
{
    Scene scene;
    scene.set = set;
    scene.kind = QString::fromLatin1(kind.name);
    scene.scene = sceneKind;
    scene.expected = code.expected;
    scene.bothEnds = S::endShows(label, false) && S::endShows(label, true);
    scene.what = QStringLiteral("%1: %2; %3").arg(code.expected, what, describe(pose));
    scene.frame = [label, pose, camera, seed](int frame) {
        return S::frame(label, pose, camera, seed + static_cast<quint32>(frame) * 7919u);
    };
    scenes.push_back(std::move(scene));
}

std::vector<Scene> makeScenes()
{
    std::vector<Scene> scenes;
    for (size_t k = 0; k < kinds().size(); ++k) {
        const Kind &kind = kinds()[k];
        std::mt19937 codes(static_cast<quint32>(2000 + k));
        for (int v = 0; v < codesPerKind; ++v) {
            const Code code = kind.make(codes, v);
            const bool tall = v % 2 == 0;
            S::LabelSpec spec{kind.format, code.printed, tall, true, {}, {}};
            const S::Label plain = S::label(spec);
            const double character = characterModules(kind, code, plain.modules);
            quint32 seed = static_cast<quint32>(k * 1000000 + v * 10000);
            std::mt19937 r(seed);
            const auto add = [&](const QString &set, const QString &sceneKind, const S::Label &label,
                                 const S::Pose &pose, const S::Camera &camera, const QString &what) {
                addScene(scenes, set, kind, sceneKind, code, label, pose, camera, seed += 10, what);
            };
            const QString tallness = tall ? QStringLiteral("tall") : QStringLiteral("short");

            // Whole codes.
            for (int i = 0; i < 2; ++i)
                add("whole", "level", plain, level(r), webcam(r), tallness);
            const double gaps[] = {8, 11, 14, 20, 30, 45};
            for (int i = 0; i < 6; ++i) {
                S::LabelSpec beside = spec;
                S::Print print;
                print.text = prices()[static_cast<size_t>(v + i) % prices().size()];
                print.gapModules = gaps[i];
                print.left = (v + i) % 3 == 2;
                print.height = uniform(r, 0.3, 0.7);
                print.align = (v + i) % 3 - 1;
                beside.print = print;
                add("whole", "print beside", S::label(beside), level(r), webcam(r),
                    QStringLiteral("%1, \"%2\" %3 modules %4, %5 of its height, %6")
                        .arg(tallness, print.text)
                        .arg(print.gapModules)
                        .arg(print.left ? "before it" : "past it")
                        .arg(print.height, 0, 'f', 2)
                        .arg(print.align < 0 ? "top" : print.align > 0 ? "bottom" : "middle"));
            }
            if (isEanOrUpc(kind.format)) {
                for (const int digits : {2, 5}) {
                    for (int i = 0; i < 3; ++i) {
                        S::LabelSpec withAddOn = spec;
                        withAddOn.addOn = BarcodeKinds::digits(r, digits);
                        const S::Label label = S::label(withAddOn);
                        S::Pose pose = level(r, 230, 330);
                        // The add-on in the picture too.
                        pose.offset.rx() -= pose.codeWidth * (9.0 + 20 + (digits == 5 ? 27 : 0)) / plain.modules / 2;
                        add("whole", QStringLiteral("add-on %1").arg(digits), label, pose, webcam(r),
                            QStringLiteral("%1, add-on %2").arg(tallness, withAddOn.addOn));
                    }
                }
            }
            for (const double narrower : {0.1, 0.2}) {
                for (int edge = 0; edge < 3; ++edge) {
                    const S::Pose pose = atAnAngle(r, plain, narrower, edge == 2 ? 2 + v % 2 : edge);
                    add("whole", QStringLiteral("perspective %1%").arg(narrower * 100), plain, pose, webcam(r),
                        QStringLiteral("%1, far edge %2").arg(tallness, edge == 0 ? "top" : edge == 1 ? "bottom" : "side"));
                }
            }
            const double halfAngles[] = {30, 45, 60};
            for (int i = 0; i < 4; ++i) {
                const bool can = i == 3;
                const double half = can ? 50 : halfAngles[i];
                add("whole", "curled", plain, curled(r, plain, half, can), webcam(r),
                    QStringLiteral("%1, %2 degrees either side").arg(tallness).arg(half));
            }
            for (int i = 0; i < 4; ++i) {
                S::Label shone = plain;
                const double along = uniform(r, 0.15, 0.85);
                const double width = uniform(r, 2, 6);
                const double strength = uniform(r, 0.45, 0.7);
                const double degrees = i == 3 ? 30 : uniform(r, -5, 5);
                S::glare(shone, along, width, strength, degrees);
                const S::Pose pose = i == 2 ? curled(r, plain, 40, false) : level(r);
                add("whole", "glare", shone, pose, webcam(r),
                    QStringLiteral("%1, glare at %2, %3 modules, %4, %5 degrees")
                        .arg(tallness)
                        .arg(along, 0, 'f', 2)
                        .arg(width, 0, 'f', 1)
                        .arg(strength, 0, 'f', 2)
                        .arg(degrees, 0, 'f', 0));
            }
            for (int i = 0; i < 3; ++i) {
                const double quiet = 2 + i;
                S::Camera camera = webcam(r);
                camera.blur = uniform(r, 0.9, 1.6);
                const bool bothSides = i != 1;
                add("whole", "close-up", plain, S::closeUp(plain, quiet, bothSides ? quiet : 8), camera,
                    QStringLiteral("%1, %2 modules of quiet zone in view %3")
                        .arg(tallness)
                        .arg(quiet)
                        .arg(bothSides ? "either side" : "on the left"));
            }

            // Covered codes.
            const std::vector<double> tapeAngles{0, 12, -12, 25, -25, 45};
            for (int i = 0; i < 16; ++i) {
                S::LabelSpec onLabel = spec;
                QString how = tallness;
                if (i % 6 == 5) {
                    S::Print print;
                    print.gapModules = 14;
                    print.height = 0.5;
                    onLabel.print = print;
                    how += ", price 14 modules past it";
                }
                if (i % 8 == 3 && isEanOrUpc(kind.format)) {
                    onLabel.addOn = BarcodeKinds::digits(r, 5);
                    how += ", add-on";
                }
                S::Label taped = S::label(onLabel);
                const double along = uniform(r, -0.02, 1.02);
                const double width = 1 + r() % 3;
                const double degrees = pick(r, tapeAngles);
                S::tape(taped, along, width * character, degrees);
                S::Pose pose = level(r);
                if (i % 4 == 1)
                    pose.roll = uniform(r, -30, 30);
                if (i % 8 == 2)
                    pose = atAnAngle(r, taped, 0.1, static_cast<int>(r() % 3));
                if (i % 8 == 6)
                    pose = curled(r, taped, 40, false);
                add("covered", "tape", taped, pose, webcam(r),
                    QStringLiteral("%1, tape %2 characters at %3, %4 degrees")
                        .arg(how)
                        .arg(width)
                        .arg(along, 0, 'f', 2)
                        .arg(degrees));
            }
            for (int i = 0; i < 5; ++i) {
                S::Label touched = plain;
                const double along = uniform(r, 0, 1);
                const double width = uniform(r, 1.5, 3) * character;
                const double reach = uniform(r, 0.4, 1.2);
                const bool fromTop = r() % 3 == 0;
                const double degrees = uniform(r, -30, 30);
                S::finger(touched, along, width, reach, fromTop, degrees);
                add("covered", "finger", touched, level(r), webcam(r),
                    QStringLiteral("%1, finger at %2, %3 modules wide, reaching %4 from the %5, %6 degrees")
                        .arg(tallness)
                        .arg(along, 0, 'f', 2)
                        .arg(width, 0, 'f', 0)
                        .arg(reach, 0, 'f', 2)
                        .arg(fromTop ? "top" : "bottom")
                        .arg(degrees, 0, 'f', 0));
            }
            for (int i = 0; i < 3; ++i) {
                S::Label shone = plain;
                const double along = uniform(r, 0, 1);
                const double width = uniform(r, 2, 6);
                const double strength = uniform(r, 0.85, 0.97);
                const double degrees = i == 2 ? 25 : 0;
                S::glare(shone, along, width, strength, degrees);
                add("covered", "glare", shone, level(r), webcam(r),
                    QStringLiteral("%1, glare at %2, %3 modules, %4, %5 degrees")
                        .arg(tallness)
                        .arg(along, 0, 'f', 2)
                        .arg(width, 0, 'f', 1)
                        .arg(strength, 0, 'f', 2)
                        .arg(degrees));
            }
        }
    }

    // The barcode tests' spoiled frames (1080p), the second frame with new noise.
    const auto &spoilings = BarcodePictures::spoilings();
    for (int s = 0; s < static_cast<int>(spoilings.size()); ++s)
        for (int k = 0; k < BarcodePictures::kindCount; ++k)
            for (int l = 0; l < static_cast<int>(spoilings[static_cast<size_t>(s)].looks.size()); ++l) {
                Scene scene;
                scene.set = QStringLiteral("whole");
                scene.kind = QString::fromLatin1(BarcodePictures::nine[k].name);
                scene.scene = QStringLiteral("spoiled");
                scene.what = QStringLiteral("%1, %2 %3")
                                 .arg(QString::fromLatin1(BarcodePictures::nine[k].name),
                                      QString::fromLatin1(spoilings[static_cast<size_t>(s)].name),
                                      QString::fromLatin1(spoilings[static_cast<size_t>(s)].looks[static_cast<size_t>(l)].name));
                scene.expected = QString::fromLatin1(BarcodePictures::nine[k].text);
                scene.frame = [s, k, l](int frame) {
                    if (frame == 0)
                        return BarcodePictures::spoiledFrame(s, k, l);
                    const BarcodePictures::Look &how =
                        BarcodePictures::spoilings()[static_cast<size_t>(s)].looks[static_cast<size_t>(l)];
                    return BarcodePictures::cameraFrame(BarcodePictures::code(BarcodePictures::nine[k]), how,
                                                        static_cast<quint32>(50000 + 100 * s + 10 * k + l));
                };
                scenes.push_back(std::move(scene));
            }

    // Nothing to read: a label of print, a blank label, sensor noise.
    std::mt19937 r(77);
    for (int i = 0; i < 30; ++i) {
        Scene scene;
        scene.set = QStringLiteral("nothing");
        scene.kind = QStringLiteral("no code");
        scene.scene = i % 3 == 0 ? QStringLiteral("noise") : QStringLiteral("print");
        scene.what = QStringLiteral("%1 %2").arg(scene.scene).arg(i);
        const quint32 seed = 900000u + static_cast<quint32>(i) * 10u;
        if (i % 3 == 0) {
            const double sigma = uniform(r, 4, 20);
            scene.frame = [sigma, seed](int frame) {
                QImage grey(640, 480, QImage::Format_Grayscale8);
                grey.fill(140);
                BarcodePictures::addNoise(grey, sigma, seed + static_cast<quint32>(frame));
                return grey;
            };
        } else {
            // A price label with its text and no code: print where the code would be.
            S::LabelSpec spec{BarcodeFormat::Code128, QStringLiteral("TEXT"), true, false, {}, {}};
            S::Print print;
            print.text = prices()[static_cast<size_t>(i) % prices().size()];
            print.gapModules = 4;
            print.height = 0.8;
            spec.print = print;
            S::Label label = S::label(spec);
            // The code painted over: only the print is left.
            {
                QPainter p(&label.picture);
                p.fillRect(label.bars.adjusted(-2, -2, 2, 2), QColor(S::paper, S::paper, S::paper));
            }
            const S::Pose pose = level(r);
            const S::Camera camera = webcam(r);
            scene.frame = [label, pose, camera, seed](int frame) {
                return S::frame(label, pose, camera, seed + static_cast<quint32>(frame));
            };
        }
        scenes.push_back(std::move(scene));
    }
    return scenes;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString framesDir;
    const BarcodeReadingTables::Options options =
        BarcodeReadingTables::parseOptions(argc, argv, [&](const QString &arg, const std::function<QString()> &next) {
            if (arg != "--frames")
                return false;
            framesDir = next();
            return true;
        });
    if (!framesDir.isEmpty())
        QDir().mkpath(framesDir);

    const std::vector<Scene> scenes = makeScenes();
    BarcodeReadingTables::Tables tables(options);
    if (!tables.start(scenes.size()))
        return 1;
    for (int index = 0; index < static_cast<int>(scenes.size()); ++index) {
        const Scene &scene = scenes[static_cast<size_t>(index)];
        if (!BarcodeReadingTables::wanted(options, index, scene))
            continue;
        QImage frames[2];
        for (int f = 0; f < 2; ++f) {
            const QString path = QStringLiteral("%1/%2-%3.png").arg(framesDir).arg(index).arg(f);
            if (!framesDir.isEmpty() && QFileInfo::exists(path))
                frames[f] = QImage(path).convertToFormat(QImage::Format_Grayscale8);
            if (frames[f].isNull()) {
                frames[f] = scene.frame(f);
                if (!framesDir.isEmpty())
                    frames[f].save(path);
            }
        }
        tables.add(index, scene, BarcodeReadingTables::readScene(frames));
    }
    tables.print();
    return 0;
}
