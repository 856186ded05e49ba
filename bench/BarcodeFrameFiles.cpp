// Right and wrong barcode readings of camera frames kept as files, made
// apart from this program (bench/make-barcode-frames, or frames kept from a
// camera), for the scanner and for zxing-cpp at its defaults on the same
// frames, and the scanner's processor time per frame. A measuring program,
// not a timing benchmark. Built against another commit's decoder by
// bench/barcode-decoder-at, it reads the same frames the same way, so that
// decoders can be set side by side (--csv, then --beside).
//
// Each frame is read as 8-bit luminance (QImage's Grayscale8), as the
// camera's Y plane gives it. "frame": the first frame read on its own
// (BarcodeFrameReader::read); "sheet": what the scanner shows in its sheet,
// the two frames offered in turn to a BarcodeFrameReader, the first code it
// tells. zxing's "sheet" is its first reading of the two frames.
//
//   BarcodeFrameFiles --scenes FILE | --files FILE [--stride N] [--kind NAME]
//                     [--set SET] [--scene TEXT] [--match TEXT] [--list]
//                     [--quiet] [--csv FILE] [--beside NAME=FILE ...]
//     --scenes  scenes.tsv as make-barcode-frames writes it: scene, file0,
//               file1, expected, kind, set, scene kind, bothEnds, what
//     --files   a list of single frames: file, code, kind, scene (each
//               frame offered twice); a scene that speaks of tape or a
//               finger is counted as covered, "both ends" in it as both
//               ends in view
//     paths in either are taken from the list's own folder
//     --stride N  only every Nth scene (a quick look)
//     --kind      only that kind (as named in the table)
//     --set       only that set (whole, covered, nothing)
//     --scene     only scenes of that scene kind (e.g. "glare hot spot")
//     --match     only scenes whose description holds that text
//     --list      every scene's readings
//     --csv       every scene's readings and times written there
//     --beside    another build's --csv, shown beside ours in the tables
#include "BarcodeReadingTables.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTextStream>

#include <vector>

namespace {

struct FrameScene : BarcodeReadingTables::SceneFacts {
    int index = 0;
    QString files[2];
};

// A scene kind out of a free description: up to its first parenthesis or colon.
QString sceneKindOf(const QString &description)
{
    const qsizetype end = description.indexOf(QRegularExpression(QStringLiteral("[(:]")));
    return description.left(end < 0 ? description.size() : end).trimmed();
}

std::vector<FrameScene> readList(const QString &path, bool singleFrames)
{
    std::vector<FrameScene> scenes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("cannot read %s", qPrintable(path));
        return scenes;
    }
    const QDir folder = QFileInfo(path).absoluteDir();
    QTextStream in(&file);
    int row = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QStringList f = line.split(QLatin1Char('\t'));
        if (line.isEmpty() || f[0] == "scene" || f[0] == "file")
            continue;
        FrameScene s;
        if (singleFrames) {
            if (f.size() < 4)
                continue;
            s.index = row++;
            s.files[0] = s.files[1] = folder.filePath(f[0]);
            s.expected = f[1];
            s.kind = f[2];
            const QString lower = f[3].toLower();
            if (lower.startsWith("the same scene") && !scenes.empty()) {
                // A second frame of the scene before: counted with it.
                s.set = scenes.back().set;
                s.bothEnds = scenes.back().bothEnds;
                s.scene = scenes.back().scene;
            } else {
                s.set = lower.contains("tape") || lower.contains("finger") ? QStringLiteral("covered") : QStringLiteral("whole");
                s.bothEnds = lower.contains("both ends");
                s.scene = sceneKindOf(f[3]);
            }
            s.what = f[0] + ": " + f[3];
        } else {
            if (f.size() < 9)
                continue;
            s.index = f[0].toInt();
            s.files[0] = folder.filePath(f[1]);
            s.files[1] = folder.filePath(f[2]);
            s.expected = f[3];
            s.kind = f[4];
            s.set = f[5];
            s.scene = f[6];
            s.bothEnds = f[7] != "0";
            s.what = f[8];
        }
        scenes.push_back(s);
    }
    return scenes;
}

} // namespace

int main(int argc, char **argv)
{
    QString list;
    bool singleFrames = false;
    const BarcodeReadingTables::Options options =
        BarcodeReadingTables::parseOptions(argc, argv, [&](const QString &arg, const std::function<QString()> &next) {
            if (arg != "--scenes" && arg != "--files")
                return false;
            singleFrames = arg == "--files";
            list = next();
            return true;
        });
    if (list.isEmpty()) {
        qWarning("BarcodeFrameFiles --scenes scenes.tsv | --files expect.tsv [options]: see the source's head");
        return 2;
    }
    // The scanner's reader lives in an application, drawn nowhere.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::vector<FrameScene> scenes = readList(list, singleFrames);
    if (scenes.empty())
        return 1;
    BarcodeReadingTables::Tables tables(options);
    if (!tables.start(scenes.size()))
        return 1;
    for (const FrameScene &scene : scenes) {
        if (!BarcodeReadingTables::wanted(options, scene.index, scene))
            continue;
        QImage frames[2];
        for (int f = 0; f < 2; ++f)
            frames[f] = QImage(scene.files[f]).convertToFormat(QImage::Format_Grayscale8);
        if (frames[0].isNull() || frames[1].isNull()) {
            qWarning("cannot read %s or %s", qPrintable(scene.files[0]), qPrintable(scene.files[1]));
            continue;
        }
        tables.add(scene.index, scene, BarcodeReadingTables::readScene(frames));
    }
    tables.print();
    return 0;
}
