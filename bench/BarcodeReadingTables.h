/*
 * Collects each scene's readings by this build and tabulates them. parseOptions turns the command
 * line into Options, wanted filters scenes by position and text, and readScene reads one scene's
 * two greyscale frames, timing only the first frame's read. A Tables object must have start()
 * called before any add(): start loads each beside build's csv into m_others, and add() sizes
 * every tally by that count. add() tallies each scene under up to four keys and may write a csv
 * row; print() then writes the tables and time percentiles. m_setOf links scene indexes to sets,
 * so print() can gather the other builds' times per set.
 */
#pragma once

// What the barcode scene benches share: their options, one scene's readings
// (the first frame read alone, the scanner over two frames, zxing-cpp at its
// defaults, and the read's processor time and clock), and the tables of
// right / wrong readings per set, set/scene, set/scene/kind and, for covered
// codes, whether both ends show, with other builds' --csv beside.
//
// Only BarcodeFrameReader's offer(), codeRead, isBusy() and read() are used,
// so that a bench built against an older decoder (barcode-decoder-at) reads
// the same scenes.
#include "BarcodeFrameReader.h"
#include "BarcodeKinds.h"
#include "FakeVideoFrameSource.h"
#include "Percentile.h"
#include "ProcessCpu.h"
#include "ScannerReading.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTextStream>
#include <QVideoFrame>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace BarcodeReadingTables {

// Empty strings mean no filter. stride is 1 by default and is kept at 1 or more when given.
struct Options {
    int stride = 1;
    QString kind, set, scene, match, csv;
    bool list = false;
    bool quiet = false;
    std::vector<std::pair<QString, QString>> beside; // name, csv
};

// The options every scene bench takes; `more` is handed the others (and a
// way to take the argument after one) and says whether it knew it.
inline Options parseOptions(int argc, char **argv,
                            const std::function<bool(const QString &, const std::function<QString()> &)> &more)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // Calling next() advances i, so the outer loop skips the value it took. After the last
        // argument it returns an empty string, so a trailing "--stride" gives toInt() 0, which max
        // turns into 1.
        const std::function<QString()> next = [&] { return i + 1 < argc ? QString::fromLocal8Bit(argv[++i]) : QString(); };
        if (arg == "--stride")
            o.stride = std::max(1, next().toInt());
        else if (arg == "--kind")
            o.kind = next();
        else if (arg == "--set")
            o.set = next();
        else if (arg == "--scene")
            o.scene = next();
        else if (arg == "--match")
            o.match = next();
        else if (arg == "--csv")
            o.csv = next();
        else if (arg == "--beside") {
            // "--beside old=old.csv" gives the name "old" and the file "old.csv". Without an '='
            // the file name is empty.
            const QString named = next();
            o.beside.emplace_back(named.section('=', 0, 0), named.section('=', 1));
        } else if (arg == "--list")
            o.list = true;
        else if (arg == "--quiet")
            o.quiet = true;
        else if (!more || !more(arg, next))
            qWarning("unknown option %s", qPrintable(arg));
    }
    return o;
}

// What the tables know of a scene.
struct SceneFacts {
    QString set;   // whole, covered, nothing
    QString kind;  // the code's kind
    QString scene; // the scene's kind
    QString what;  // for the listing
    QString expected;
    bool bothEnds = true;
};

// index is the scene's place in the whole list, so stride 3 keeps scenes 0, 3, 6, … before the
// other filters apply. match is a case-sensitive substring test on the description.
inline bool wanted(const Options &o, int index, const SceneFacts &s)
{
    return index % o.stride == 0 && (o.kind.isEmpty() || s.kind == o.kind) && (o.set.isEmpty() || s.set == o.set) &&
           (o.scene.isEmpty() || s.scene == o.scene) && (o.match.isEmpty() || s.what.contains(o.match));
}

// One scene's readings by one build.
struct Result {
    // An empty string is neither right nor wrong in a Tally.
    QString frame, sheet, zxingFrame, zxingSheet; // "" for none
    double cpuMs = 0, clockMs = 0;
};

// The two frames (greyscale) as the camera hands them over: the first read
// alone and timed, both offered to a scanner, and zxing's defaults on each.
inline Result readScene(const QImage (&frames)[2])
{
    const QVideoFrame video[2] = {FakeVideoFrameSource::frame(frames[0], QVideoFrameFormat::Format_Y8),
                                  FakeVideoFrameSource::frame(frames[1], QVideoFrameFormat::Format_Y8)};
    Result r;
    // Only the first frame's own read is timed. The scanner and zxing reads below add nothing to
    // cpuMs or clockMs.
    const double cpuStart = settledProcessCpu();
    const auto start = std::chrono::steady_clock::now();
    r.frame = BarcodeFrameReader::read(video[0]).value_or(QString());
    r.clockMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The processor-time difference is scaled by 1000 into milliseconds.
    r.cpuMs = (settledProcessCpu() - cpuStart) * 1000;
    r.sheet = scannerReading(video).value_or(QString());
    r.zxingFrame = BarcodeKinds::zxingDefaults(frames[0]).value_or(QString());
    // zxing's sheet is the first frame's reading if it has one, else the second frame's.
    r.zxingSheet = !r.zxingFrame.isEmpty() ? r.zxingFrame : BarcodeKinds::zxingDefaults(frames[1]).value_or(QString());
    return r;
}

// scenes counts every scene, read or not, so scenes minus right minus wrong is the number left
// unread. A scene with an empty expected string, such as a "nothing" scene, counts any reading as
// wrong.
struct Tally {
    int scenes = 0;
    int frameRight = 0, frameWrong = 0, sheetRight = 0, sheetWrong = 0;

    void count(const QString &expected, const QString &frame, const QString &sheet)
    {
        ++scenes;
        if (!frame.isEmpty())
            ++(frame == expected ? frameRight : frameWrong);
        if (!sheet.isEmpty())
            ++(sheet == expected ? sheetRight : sheetWrong);
    }
};

// Tabs and newlines become spaces, so a description can't split a csv row or add columns.
inline QString field(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

// Ours, each build beside and zxing, counted as scenes are read; printed at the end.
class Tables {
public:
    // Members are initialised in declaration order, which m_csv needs: it reads m_options.csv
    // after m_options is moved in. m_csvOut is bound to the file before it is opened. elapsed()
    // counts from construction.
    explicit Tables(Options options) : m_options(std::move(options)), m_out(stdout), m_csv(m_options.csv), m_csvOut(&m_csv)
    {
        m_run.start();
    }

    // Reads the builds beside and opens the csv; false (and why) if either fails.
    bool start(size_t scenes)
    {
        // One map per beside build, in --beside order. Index b+1 in each tally vector refers to
        // the same build.
        m_others.resize(m_options.beside.size());
        for (size_t b = 0; b < m_options.beside.size(); ++b) {
            QFile file(m_options.beside[b].second);
            if (!file.open(QIODevice::ReadOnly)) {
                qWarning("cannot read %s", qPrintable(m_options.beside[b].second));
                return false;
            }
            QTextStream in(&file);
            while (!in.atEnd()) {
                const QStringList f = in.readLine().split(QLatin1Char('\t'));
                // Header lines and lines with fewer than 9 columns are skipped. Columns 3 to 8 are
                // those add() writes: frame, sheet, zxing frame, zxing sheet, cpu ms and clock ms.
                // A repeated scene number keeps its last line.
                if (f.size() < 9 || f[0] == "scene")
                    continue;
                m_others[b][f[0].toInt()] = Result{f[3], f[4], f[5], f[6], f[7].toDouble(), f[8].toDouble()};
            }
        }
        if (!m_options.csv.isEmpty()) {
            // Any earlier contents of the csv are discarded.
            if (!m_csv.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                qWarning("cannot write %s", qPrintable(m_options.csv));
                return false;
            }
            m_csvOut << "scene\tkey\texpected\tframe\tsheet\tzxing frame\tzxing sheet\tcpu ms\tclock ms\tboth ends\twhat\n";
        }
        m_out << "load at start: " << BarcodeKinds::loadNow() << "; " << scenes << " scenes\n";
        m_out.flush();
        return true;
    }

    void add(int index, const SceneFacts &scene, const Result &ours)
    {
        m_setOf[index] = scene.set;
        m_cpu[scene.set].push_back(ours.cpuMs);
        m_clock[scene.set].push_back(ours.clockMs);
        // Example: covered/tape/EAN-13 with an end hidden gives the keys "covered",
        // "covered/tape", "covered/tape/EAN-13" and "covered/an end hidden/EAN-13". Outside
        // covered the fourth key is empty and skipped.
        const QString ends = scene.set == "covered" ? (scene.bothEnds ? "both ends" : "an end hidden") : QString();
        const QStringList keys{scene.set, scene.set + "/" + scene.scene, scene.set + "/" + scene.scene + "/" + scene.kind,
                               ends.isEmpty() ? QString() : scene.set + "/" + ends + "/" + scene.kind};
        for (const QString &key : keys) {
            if (key.isEmpty())
                continue;
            std::vector<Tally> &t = m_tallies[key];
            // Slot 0 holds ours. A beside build that has no row for this index leaves its Tally
            // uncounted, so its totals may cover fewer scenes than t[0].scenes, the only count
            // printed.
            t.resize(1 + m_others.size());
            t[0].count(scene.expected, ours.frame, ours.sheet);
            for (size_t b = 0; b < m_others.size(); ++b) {
                const auto found = m_others[b].find(index);
                if (found != m_others[b].end())
                    t[1 + b].count(scene.expected, found->second.frame, found->second.sheet);
            }
            m_zxing[key].count(scene.expected, ours.zxingFrame, ours.zxingSheet);
        }
        const auto wrong = [&](const QString &got) { return !got.isEmpty() && got != scene.expected; };
        const auto shown = [](const QString &got) { return got.isEmpty() ? QStringLiteral("-") : got; };
        // A line is printed for every scene with --list; otherwise only for a wrong reading of
        // ours, and not with --quiet. zxing's wrong readings never cause a line.
        if (m_options.list || (!m_options.quiet && (wrong(ours.frame) || wrong(ours.sheet))))
            m_out << "  " << (wrong(ours.frame) || wrong(ours.sheet) ? "WRONG " : "") << index << " " << scene.set << "/"
                  << scene.scene << "/" << scene.kind << ": " << scene.what << (ends.isEmpty() ? "" : ", " + ends)
                  << ": ours " << shown(ours.frame) << " / " << shown(ours.sheet) << ", zxing " << shown(ours.zxingFrame)
                  << "\n";
        // keys[2] is set/scene/kind. The file is open only if --csv was given and start() opened
        // it.
        if (m_csv.isOpen())
            m_csvOut << index << "\t" << keys[2] << "\t" << scene.expected << "\t" << ours.frame << "\t" << ours.sheet
                     << "\t" << ours.zxingFrame << "\t" << ours.zxingSheet << "\t" << QString::number(ours.cpuMs, 'f', 2)
                     << "\t" << QString::number(ours.clockMs, 'f', 2) << "\t" << (scene.bothEnds ? 1 : 0) << "\t"
                     << field(scene.what) << "\n";
        // Progress appears after every 200 scenes added. Scenes filtered out by wanted() never
        // reach add(), so they are not counted.
        if (++m_done % 200 == 0) {
            m_out << "  ... " << m_done << " scenes, " << m_run.elapsed() / 1000 << " s, load " << BarcodeKinds::loadNow()
                  << "\n";
            m_out.flush();
        }
    }

    void print()
    {
        m_out << "\nright / wrong readings; frame: the first frame alone; sheet: the scanner over two frames\n";
        // A negative field width left-aligns the key column.
        QString header = QStringLiteral("%1 %2 | %3 %4").arg("set/scene/kind", -44).arg("scenes", 6).arg("ours frame", 12).arg("ours sheet", 12);
        for (const auto &[name, file] : m_options.beside)
            header += QStringLiteral(" | %1 %2").arg(name + " frame", 12).arg(name + " sheet", 12);
        header += QStringLiteral(" | %1 %2").arg("zxing frame", 12).arg("zxing sheet", 12);
        m_out << header << "\n";
        const auto pair = [](int right, int wrong) { return QStringLiteral("%1 / %2").arg(right, 5).arg(wrong, 4); };
        // The map sorts keys as strings, so sets come in alphabetical order, each just before its
        // longer "set/…" keys.
        for (const auto &[key, t] : m_tallies) {
            QString line = QStringLiteral("%1 %2").arg(key, -44).arg(t[0].scenes, 6);
            for (const Tally &each : t)
                line += QStringLiteral(" | %1 %2").arg(pair(each.frameRight, each.frameWrong), 12).arg(pair(each.sheetRight, each.sheetWrong), 12);
            // add() creates an m_zxing entry for every tally key, so this lookup finds one.
            const Tally &z = m_zxing[key];
            line += QStringLiteral(" | %1 %2").arg(pair(z.frameRight, z.frameWrong), 12).arg(pair(z.sheetRight, z.sheetWrong), 12);
            m_out << line << "\n";
        }
        m_out << "\none frame's read, ms (processor time of all threads; by the clock):\n";
        for (const auto &[set, values] : m_cpu) {
            m_out << QStringLiteral("  %1: cpu p50 %2, p90 %3, p99 %4; clock p50 %5, p90 %6, p99 %7 (%8 frames)")
                         .arg(set, -8)
                         .arg(percentile(values, 0.5), 0, 'f', 1)
                         .arg(percentile(values, 0.9), 0, 'f', 1)
                         .arg(percentile(values, 0.99), 0, 'f', 1)
                         .arg(percentile(m_clock[set], 0.5), 0, 'f', 1)
                         .arg(percentile(m_clock[set], 0.9), 0, 'f', 1)
                         .arg(percentile(m_clock[set], 0.99), 0, 'f', 1)
                         .arg(values.size());
            for (size_t b = 0; b < m_others.size(); ++b) {
                // The same scenes' times in the other build.
                std::vector<double> theirs;
                // Only the other build's rows whose scene was also read here and falls in this set
                // are used, matched by scene number.
                for (const auto &[index, result] : m_others[b])
                    if (const auto found = m_setOf.find(index); found != m_setOf.end() && found->second == set)
                        theirs.push_back(result.cpuMs);
                m_out << QStringLiteral("; %1 cpu p50 %2, p90 %3, p99 %4")
                             .arg(m_options.beside[b].first)
                             .arg(percentile(theirs, 0.5), 0, 'f', 1)
                             .arg(percentile(theirs, 0.9), 0, 'f', 1)
                             .arg(percentile(theirs, 0.99), 0, 'f', 1);
            }
            m_out << "\n";
        }
        m_out << "load at end: " << BarcodeKinds::loadNow() << ", " << m_run.elapsed() / 1000 << " s\n";
        m_out.flush();
    }

    // Gives callers the same stdout stream, so their output stays in order with the tables.
    QTextStream &out() { return m_out; }

private:
    Options m_options;
    QTextStream m_out;
    // The csv file, opened by start() only when --csv is set. m_csvOut writes into it.
    QFile m_csv;
    QTextStream m_csvOut;
    QElapsedTimer m_run;
    int m_done = 0;
    // Other builds' readings, by scene number.
    std::vector<std::map<int, Result>> m_others;
    // Set of each scene read in this run. print() uses it to pick the other builds' times per set.
    std::map<int, QString> m_setOf;
    // "set", "set/scene", "set/scene/kind" and covered's "set/ends/kind": ours, then each build beside.
    std::map<QString, std::vector<Tally>> m_tallies;
    // zxing's readings from this run, one Tally per key.
    std::map<QString, Tally> m_zxing;
    // First-frame read times of this build in milliseconds, keyed by set. Values are pushed in
    // pairs, so both vectors of a set have the same length.
    std::map<QString, std::vector<double>> m_cpu, m_clock; // by set
};

} // namespace BarcodeReadingTables
