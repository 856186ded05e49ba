#include "BarcodeDecoder.h"

#include "BarcodePassPictures.h"
#include "LinearCodeEnds.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <QLineF>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTransform>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <exception>
#include <initializer_list>
#include <functional>
#include <map>
#include <condition_variable>
#include <mutex>
#include <set>
#include <utility>
#include <vector>


namespace {

using ZXing::BarcodeFormat;

const ZXing::BarcodeFormats linearKinds = BarcodeFormat::EAN8 | BarcodeFormat::EAN13 | BarcodeFormat::UPCE |
                                          BarcodeFormat::Code128 | BarcodeFormat::Code39 | BarcodeFormat::Code93 |
                                          BarcodeFormat::ITF;
const ZXing::BarcodeFormats nineKinds = linearKinds | BarcodeFormat::PDF417;

// tryHarder: every fourth row or so, not only the middle ones; tryRotate:
// also the columns, for a code held upright. An EAN or UPC's add-on is read
// to tell its bars from more of the code; the code is the main symbol.
ZXing::DecodeHints look(ZXing::BarcodeFormats kinds, bool columnsToo, bool smallerToo = false)
{
    return ZXing::DecodeHints()
        .setFormats(kinds)
        .setTryHarder(true)
        .setTryRotate(columnsToo)
        .setTryDownscale(smallerToo)
        .setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
}

// A frame to read, and what is known of it beforehand.
struct Frame {
    QImage grey;
    // Sensor noise's deviation, in grey levels.
    double noise = 0;
    // Sharpening sensor noise this strong makes more noise than edges.
    bool noisy() const { return noise > 12; }
    // Grainy enough that PDF417's search of the whole frame finds its
    // patterns everywhere, at a cost of many milliseconds.
    bool grainy() const { return noise > 5; }
};

struct Pass {
    // The picture this pass reads, from the frame; a null one skips it.
    QImage (*picture)(const Frame &frame);
    ZXing::DecodeHints hints;
    // Where a point of that picture lies in the frame.
    QTransform (*toFrame)(const Frame &frame);
};

QTransform same(const Frame &)
{
    return {};
}

// BarcodePassPictures::middle's offset.
QTransform middleOf(const Frame &frame, int divisor)
{
    const QSize size = frame.grey.size();
    return QTransform::fromTranslate((size.width() - size.width() / divisor) / 2,
                                     (size.height() - size.height() / divisor) / 2);
}

QTransform fromHalfSize(const Frame &)
{
    return QTransform(2, 0, 0, 2, 0.5, 0.5);
}

// BarcodePassPictures::turnedBack of the middle, half the frame's size.
QTransform fromTurnedBack(const Frame &frame, double degrees)
{
    const QSize size = frame.grey.size();
    const QSize half = size / 2;
    return QTransform::fromTranslate(-half.width() / 2.0, -half.height() / 2.0) * QTransform().rotate(degrees) *
           QTransform::fromTranslate(size.width() / 2.0, size.height() / 2.0);
}

constexpr int passCount = 10;

// In the order they win: the earliest that reads gives the code. The
// costliest come first, so that the threads end together.
const std::array<Pass, passCount> &passes()
{
    using Pictures = BarcodePassPictures;
    static const std::array<Pass, passCount> list{{
        // The frame as it is: sharp, level codes, small ones too. PDF417's
        // search costs much on a noisy full-size frame: it is read at full
        // size in the middle only.
        {[](const Frame &frame) { return frame.grey; }, look(linearKinds, true), same},
        // A far code, small and soft, is mostly held in the scanning frame.
        {[](const Frame &frame) {
             return frame.noisy() ? QImage() : Pictures::sharpened(Pictures::middle(frame.grey, 2));
         },
         look(nineKinds, false), [](const Frame &frame) { return middleOf(frame, 2); }},
        // Blur.
        {[](const Frame &frame) { return Pictures::sharpened(Pictures::halfSize(frame.grey)); },
         look(linearKinds, false), fromHalfSize},
        // Sensor noise, averaged away; a code close up also at a sixth.
        {[](const Frame &frame) { return Pictures::halfSize(frame.grey); }, look(nineKinds, true, true), fromHalfSize},
        // A tilted code, turned back either way.
        {[](const Frame &frame) { return Pictures::turnedBack(frame.grey, 25, frame.grey.size() / 2); },
         look(linearKinds, true), [](const Frame &frame) { return fromTurnedBack(frame, 25); }},
        {[](const Frame &frame) { return Pictures::turnedBack(frame.grey, -25, frame.grey.size() / 2); },
         look(linearKinds, true), [](const Frame &frame) { return fromTurnedBack(frame, -25); }},
        // Noise and small codes in the scanning frame, between the pixels.
        {[](const Frame &frame) { return Pictures::doubled(Pictures::middle(frame.grey, 3)); },
         look(linearKinds, false),
         [](const Frame &frame) {
             // Each pixel of the doubled picture samples the one it came
             // from a quarter of a pixel back.
             return QTransform(0.5, 0, 0, 0.5, -0.25, -0.25) * middleOf(frame, 3);
         }},
        // ITF-14 in its bearer box (printed level on cartons).
        {[](const Frame &frame) { return Pictures::bearerSidesMasked(frame.grey); }, look(BarcodeFormat::ITF, false),
         same},
        // PDF417 anywhere in the frame, at full size: its rows are a few
        // pixels high, too few at half size, and a label held up fills more
        // than the middle. Not on a grainy frame: there the search costs
        // more than the other passes together.
        {[](const Frame &frame) { return frame.grainy() ? QImage() : frame.grey; }, look(BarcodeFormat::PDF417, true),
         same},
        // Bars a glare stripe washes grey, or narrow ones blur leaves far
        // from black and white, in the middle: each row told dark and light
        // round its own mid-grey.
        {[](const Frame &frame) { return frame.noisy() ? QImage() : Pictures::levelledRows(frame.grey, frame.noise).picture; },
         look(linearKinds, false).setBinarizer(ZXing::Binarizer::FixedThreshold),
         [](const Frame &frame) {
             const BarcodePassPictures::Rows rows = BarcodePassPictures::levelledRowsPlace(frame.grey.size());
             return QTransform(1, 0, 0, rows.rowStep, rows.left, rows.top);
         }},
    }};
    return list;
}

// Helpers beside the calling thread: a frame's passes take about a third
// of the time they take one after another.
QThreadPool &passThreads()
{
    static QThreadPool *pool = [] {
        auto *threads = new QThreadPool;
        threads->setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 2));
        return threads;
    }();
    return *pool;
}

struct Read {
    QString text;
    BarcodeFormat format = BarcodeFormat::None;
    // For linear codes: no more bars past its ends in the frame.
    bool whole = true;
    // A PDF417 of less error correction than its writer should give even a
    // short text (level 2): a misread one can pass it.
    bool thinlyGuarded = false;
};

// Code 128's symbols between its start and check symbols, as writers choose
// them: a run of four digits or more (or a code of digits only) two digits
// to a symbol, with a switch into and out of that code set; any other
// character one symbol.
int code128Symbols(const QString &text)
{
    const qsizetype n = text.size();
    int symbols = 0;
    for (qsizetype i = 0; i < n;) {
        qsizetype j = i;
        while (j < n && text.at(j).isDigit())
            ++j;
        const qsizetype digits = j - i;
        if (digits >= 4 || (digits >= 2 && i == 0 && j == n)) {
            symbols += static_cast<int>(digits / 2 + digits % 2) + (i > 0 ? 1 : 0) + (j < n ? 1 : 0);
            i = j;
        } else if (digits > 0) {
            symbols += static_cast<int>(digits);
            i = j;
        } else {
            ++symbols;
            ++i;
        }
    }
    return symbols;
}

// A linear code's length from its first bar to its last, in narrowest bars,
// by its kind and text: exact for EAN and UPC, near for the others, whose
// wide bars are two to three narrow ones (Code 39, ITF) or whose writer
// chose its code sets (Code 128). Near is enough: the ends are told by bars
// of up to four modules.
double modulesOf(BarcodeFormat format, const QString &text)
{
    const auto n = static_cast<double>(text.size());
    switch (format) {
    case BarcodeFormat::EAN13:
    case BarcodeFormat::UPCA:
        return 95;
    case BarcodeFormat::EAN8:
        return 67;
    case BarcodeFormat::UPCE:
        return 51;
    case BarcodeFormat::Code39:
        // Start and stop, each character three wide and six narrow, a gap between.
        return 14.5 * (n + 2) - 1;
    case BarcodeFormat::Code93:
        // Start, two check characters and stop of nine modules, a last bar.
        return 9 * (n + 4) + 1;
    case BarcodeFormat::Code128:
        // Start, check character, stop of thirteen.
        return 11 * (code128Symbols(text) + 2) + 13;
    case BarcodeFormat::ITF:
        // A start of four modules, a stop of about four and a half, each digit about eight.
        return 8 * n + 8.5;
    default:
        return 0;
    }
}

bool isEanOrUpc(BarcodeFormat format)
{
    return format == BarcodeFormat::EAN13 || format == BarcodeFormat::UPCA || format == BarcodeFormat::EAN8 ||
           format == BarcodeFormat::UPCE;
}

// Kinds whose text stands for one pattern of bars that tells it from other
// texts: EAN and UPC (a check digit lets one misreading in ten pass) and
// Code 39, which has none and whose wide bars are two to three narrow ones
// (the pattern is laid along the code with its module drifting that much).
// Code 128 may stand for a text in more than one way; Code 93 has two check
// characters; the digits of Interleaved 2 of 5 differ only in which of
// their bars are wide, which a pass reads as well as this can tell.
bool barsStandFor(BarcodeFormat format)
{
    return isEanOrUpc(format) || format == BarcodeFormat::Code39 || format == BarcodeFormat::Code93 ||
           format == BarcodeFormat::ITF;
}

// The bars a text stands for, as zxing's writer makes them, a module each,
// from the first bar to the last; none when the text is not one.
std::vector<bool> barsOf(BarcodeFormat format, const QString &text)
{
    try {
        const ZXing::BitMatrix bits =
            ZXing::MultiFormatWriter(format).setMargin(0).encode(text.toStdString(), 1, 1);
        std::vector<bool> bars(static_cast<size_t>(bits.width()));
        for (int x = 0; x < bits.width(); ++x)
            bars[static_cast<size_t>(x)] = bits.get(x, bits.height() / 2);
        return bars;
    } catch (const std::exception &) {
        return {};
    }
}

// Bars and gaps of a stretch of modules, as widths, and whether a bar
// comes first.
std::vector<int> runsOf(const std::vector<bool> &bars, size_t from, size_t count)
{
    std::vector<int> runs;
    for (size_t i = from; i < from + count && i < bars.size(); ++i) {
        if (i == from || bars[i] != bars[i - 1])
            runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

std::vector<int> runsOf(const char *modules)
{
    std::vector<bool> bars;
    for (const char *m = modules; *m; ++m)
        bars.push_back(*m == '1');
    return runsOf(bars, 0, bars.size());
}

// An EAN or UPC digit's patterns: odd parity (L), even (G) and the right
// half's (R).
const char *const eanL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                              "0110001", "0101111", "0111011", "0110111", "0001011"};
const char *const eanG[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                              "0111001", "0000101", "0010001", "0001001", "0010111"};
const char *const eanR[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                              "1001110", "1010000", "1000100", "1001000", "1110100"};

// Every symbol's pattern of a code of wide and narrow bars (Code 39) or of
// modules (Code 93), as zxing's writer makes them: the symbols it writes
// for each ASCII character alone, `length` modules each, `step` apart from
// the first after the start, up to the stop (`stop` modules at the end).
std::vector<std::vector<int>> symbolsOf(BarcodeFormat format, size_t step, size_t length, size_t stop)
{
    std::set<std::vector<int>> found;
    for (int c = 0; c < 128; ++c) {
        const std::vector<bool> bars = barsOf(format, QString(QChar(c)));
        for (size_t at = step; at + length + stop <= bars.size(); at += step)
            found.insert(runsOf(bars, at, length));
    }
    return {found.begin(), found.end()};
}

// The characters of a reading that tell it from other readings, each with
// what else could stand in its place; none for kinds not checked so.
std::vector<LinearCodeEnds::Character> charactersOf(BarcodeFormat format, const QString &text,
                                                   const std::vector<bool> &bars)
{
    std::vector<LinearCodeEnds::Character> characters;
    const auto add = [&](size_t from, size_t modules, const std::vector<std::vector<int>> &others) {
        LinearCodeEnds::Character c;
        c.from = static_cast<int>(from);
        c.modules = static_cast<int>(modules);
        c.barFirst = bars[from];
        c.shapes.push_back(runsOf(bars, from, modules));
        for (const std::vector<int> &o : others)
            if (o != c.shapes.front())
                c.shapes.push_back(o);
        characters.push_back(std::move(c));
    };
    const auto digits = [](std::initializer_list<const char *const *> sets) {
        std::vector<std::vector<int>> shapes;
        for (const char *const *set : sets)
            for (int d = 0; d < 10; ++d)
                shapes.push_back(runsOf(set[d]));
        return shapes;
    };
    switch (format) {
    case BarcodeFormat::EAN13:
    case BarcodeFormat::UPCA:
        if (bars.size() != 95)
            return {};
        for (size_t i = 0; i < 6; ++i)
            add(3 + 7 * i, 7, digits({eanL, eanG}));
        for (size_t i = 0; i < 6; ++i)
            add(50 + 7 * i, 7, digits({eanR}));
        break;
    case BarcodeFormat::EAN8:
        if (bars.size() != 67)
            return {};
        for (size_t i = 0; i < 4; ++i)
            add(3 + 7 * i, 7, digits({eanL}));
        for (size_t i = 0; i < 4; ++i)
            add(36 + 7 * i, 7, digits({eanR}));
        break;
    case BarcodeFormat::UPCE:
        if (bars.size() != 51)
            return {};
        for (size_t i = 0; i < 6; ++i)
            add(3 + 7 * i, 7, digits({eanL, eanG}));
        break;
    case BarcodeFormat::Code39: {
        // Twelve modules a character (wide bars two), a gap after each.
        static const std::vector<std::vector<int>> symbols = symbolsOf(BarcodeFormat::Code39, 13, 12, 12);
        if (bars.size() < 38 || (bars.size() + 1) % 13 != 0)
            return {};
        for (size_t at = 13; at + 13 < bars.size(); at += 13)
            add(at, 12, symbols);
        break;
    }
    case BarcodeFormat::Code93: {
        // Nine modules a symbol, after the start; the stop and a last bar.
        static const std::vector<std::vector<int>> symbols = symbolsOf(BarcodeFormat::Code93, 9, 9, 10);
        if (bars.size() < 46 || (bars.size() - 1) % 9 != 0)
            return {};
        for (size_t at = 9; at + 10 < bars.size(); at += 9)
            add(at, 9, symbols);
        break;
    }
    case BarcodeFormat::ITF: {
        // Two digits a character, one in its bars and one in its gaps (a
        // wide one two narrow ones here), after a start of four modules;
        // what else could stand there: either digit another.
        static const char *const digitWidths[10] = {"11221", "21112", "12112", "22111", "11212",
                                                    "21211", "12211", "11122", "21121", "12121"};
        const qsizetype digitCount = text.size();
        if (digitCount % 2 != 0 || static_cast<qsizetype>(bars.size()) != 18 * (digitCount / 2) + 9)
            return {};
        const auto pairShape = [](int first, int second) {
            std::vector<int> shape;
            for (int e = 0; e < 5; ++e) {
                shape.push_back(digitWidths[first][e] - '0');
                shape.push_back(digitWidths[second][e] - '0');
            }
            return shape;
        };
        for (qsizetype i = 0; i + 1 < digitCount; i += 2) {
            const int first = text.at(i).unicode() - '0';
            const int second = text.at(i + 1).unicode() - '0';
            if (first < 0 || first > 9 || second < 0 || second > 9)
                return {};
            LinearCodeEnds::Character c;
            c.from = static_cast<int>(4 + 9 * i);
            c.modules = 18;
            c.barFirst = true;
            c.shapes.push_back(pairShape(first, second));
            for (int d = 0; d < 10; ++d) {
                if (d != first)
                    c.shapes.push_back(pairShape(d, second));
                if (d != second)
                    c.shapes.push_back(pairShape(first, d));
            }
            characters.push_back(std::move(c));
        }
        break;
    }
    default:
        break;
    }
    return characters;
}

// Readings whose bars a pass found in the frame, so that the passes after
// it need not look again.
class MatchedBars {
public:
    bool has(BarcodeFormat format, const QString &text)
    {
        const std::lock_guard lock(m_mutex);
        return m_matched.count({static_cast<int>(format), text}) > 0;
    }
    void add(BarcodeFormat format, const QString &text)
    {
        const std::lock_guard lock(m_mutex);
        m_matched.insert({static_cast<int>(format), text});
    }

private:
    std::mutex m_mutex;
    std::set<std::pair<int, QString>> m_matched;
};

// Passes whose reading, sure on its own if the picture bears it out, is
// being checked. A later pass waits for the check rather than run beside
// it: most frames are decided by the first pass that reads, and the later
// passes' looks cost far more than the check.
class Deciding {
public:
    static constexpr std::chrono::microseconds firstLook{300};

    void begin(int pass)
    {
        const std::lock_guard lock(m_mutex);
        m_checking |= 1u << pass;
    }
    void end(int pass)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_checking &= ~(1u << pass);
        }
        m_changed.notify_all();
    }
    // The first pass's look is over: it read a code (being checked now) or
    // none.
    void firstLooked()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_firstLooked = true;
        }
        m_changed.notify_all();
    }
    // Until the first pass has looked, for a little while: on a frame that
    // shows a code plainly its look is short, reads it and decides the
    // frame, and the later passes need not look at all; on one that does
    // not, they do not wait long for it.
    void waitForTheFirstLook()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, firstLook, [&] { return m_firstLooked; });
    }
    // Until no pass before this one is checking a reading, or one of them
    // read a sure code.
    void waitBefore(int pass, const std::atomic<int> &earliest)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return (m_checking & ((1u << pass) - 1)) == 0 || earliest.load() < pass; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    unsigned m_checking = 0;
    bool m_firstLooked = false;
};

// Short codes that a strip of tape or a slanted look can cut out of a longer
// code: what lies past their ends tells. An Interleaved 2 of 5 but an
// ITF-14 needs a second pass's reading too: it has no check digit, and its
// digits differ only in which bars are wide.
bool mayBeAPiece(BarcodeFormat format)
{
    return format == BarcodeFormat::EAN8 || format == BarcodeFormat::UPCE || format == BarcodeFormat::ITF;
}

// readFirst: told the reading before it is checked against the frame;
// false when the check cannot change the frame's answer.
std::optional<Read> readPicture(const Frame &frame, const Pass &pass, MatchedBars &matched,
                                const std::function<bool(const Read &)> &readFirst)
{
    const QImage grey = pass.picture(frame);
    // zxing needs a few pixels to look at.
    if (grey.width() < 8 || grey.height() < 8)
        return std::nullopt;
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, pass.hints);
    if (!result.isValid())
        return std::nullopt;
    Read read{QString::fromStdString(result.text()), result.format()};
    if (read.format == BarcodeFormat::PDF417) {
        const std::string level = result.ecLevel();
        read.thinlyGuarded = level.empty() || level < "2";
    }
    if (!readFirst(read)) {
        read.whole = false;
        return read;
    }
    // An add-on follows its EAN or UPC after a space: 7 to 12 modules past
    // the code, a guard of 4 and 9 modules a digit but the first's 7.
    double addOnModules = 0;
    if (const qsizetype space = read.text.indexOf(QLatin1Char(' ')); space >= 0 && isEanOrUpc(read.format)) {
        addOnModules = 12 + 4 + 9 * static_cast<double>(read.text.size() - space - 1) - 2;
        read.text.truncate(space);
    }
    if (barsStandFor(read.format) || mayBeAPiece(read.format)) {
        // Where the code was read, from the middle of its first bar to the
        // middle of its last, in the frame, whose own pixels tell best what
        // lies beyond it.
        const ZXing::Position &at = result.position();
        const auto middle = [](const ZXing::PointI &a, const ZXing::PointI &b) {
            return QPointF((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
        };
        const QTransform toFrame = pass.toFrame(frame);
        const QLineF code(toFrame.map(middle(at.topLeft(), at.bottomLeft())),
                          toFrame.map(middle(at.topRight(), at.bottomRight())));
        // A piece of a longer code: more of it past its ends.
        if (mayBeAPiece(read.format))
            read.whole = !LinearCodeEnds::barsGoOn(frame.grey, code, modulesOf(read.format, read.text), addOnModules);
        // The pattern of bars the text stands for must be the one in the
        // frame.
        if (read.whole && barsStandFor(read.format) && !matched.has(read.format, read.text)) {
            const std::vector<bool> bars = barsOf(read.format, read.text);
            read.whole = (read.format != BarcodeFormat::ITF || LinearCodeEnds::readForwards(frame.grey, code, bars)) &&
                         LinearCodeEnds::charactersMatch(frame.grey, code, bars, charactersOf(read.format, read.text, bars),
                                                         read.format == BarcodeFormat::Code39 || read.format == BarcodeFormat::ITF,
                                                         read.format != BarcodeFormat::Code39 && read.format != BarcodeFormat::ITF);
            if (read.whole)
                matched.add(read.format, read.text);
        }
    }
    return read;
}

// Whether one pass's reading may be taken without another's: a whole code
// (an EAN-8 or UPC-E with no more bars past its ends, and its own bars the
// picture's) but an Interleaved 2 of 5, or an ITF-14 whose check digit
// holds; not a thinly guarded PDF417.
bool sureAlone(const Read &read)
{
    if (!read.whole || read.thinlyGuarded)
        return false;
    if (read.format != BarcodeFormat::ITF)
        return true;
    return BarcodeDecoder::isITF14(read.text);
}

using Reads = std::array<std::optional<Read>, passCount>;

// A whole reading that counts only once another pass (or the next frame)
// reads it alike.
bool waitsForAnother(const std::optional<Read> &read)
{
    return read && read->whole && (mayBeAPiece(read->format) || read->thinlyGuarded) && !sureAlone(*read);
}

// An Interleaved 2 of 5 but an ITF-14, a short code that may be a piece of
// a longer one: whole, and two passes that read it alike (a misread bar is
// seldom misread twice). It ranks by the first of them.
struct Agreed {
    int pass = passCount;
    QString code;
    std::optional<QString> firstShort;
};

// The pass that first read a short code, and how many passes read it.
struct ShortSeen {
    int first = 0;
    int times = 0;
};

Agreed agreedShort(const Reads &reads)
{
    Agreed agreed;
    std::map<QString, ShortSeen> shortReads;
    for (int i = 0; i < passCount; ++i) {
        const std::optional<Read> &read = reads[static_cast<size_t>(i)];
        if (!waitsForAnother(read))
            continue;
        if (!agreed.firstShort)
            agreed.firstShort = read->text;
        ShortSeen &seen = shortReads.try_emplace(read->text, ShortSeen{i, 0}).first->second;
        if (++seen.times == 2) {
            agreed.pass = seen.first;
            agreed.code = read->text;
            break;
        }
    }
    return agreed;
}

// Whether the passes done decide which short code agrees first, whatever
// the others read: a short code read by two of them, every pass up to its
// first reading done, and at most one pass between its two readings not
// done, and then no other short code read before its second (that one pass
// could read it again, and that agreement would come first). A pass after
// its first reading with a code sure on its own ranks after it.
bool decided(const Reads &reads, const std::array<bool, passCount> &done)
{
    std::map<QString, ShortSeen> shortReads;
    for (int second = 0; second < passCount; ++second) {
        const std::optional<Read> &read = reads[static_cast<size_t>(second)];
        if (!done[static_cast<size_t>(second)] || !waitsForAnother(read))
            continue;
        ShortSeen &seen = shortReads.try_emplace(read->text, ShortSeen{second, 0}).first->second;
        if (++seen.times < 2)
            continue;
        int open = 0;
        for (int i = 0; i < second; ++i) {
            if (done[static_cast<size_t>(i)])
                continue;
            if (i <= seen.first)
                return false;
            ++open;
        }
        return open == 0 || (open == 1 && shortReads.size() == 1);
    }
    return false;
}

std::optional<BarcodeDecoder::Reading> readInPasses(const QImage &grey)
{
    const Frame frame{grey, BarcodePassPictures::noiseLevel(grey)};
    const std::array<Pass, passCount> &list = passes();
    Reads reads;
    MatchedBars matched;
    Deciding deciding;
    std::atomic<int> next{0};
    // The earliest pass whose reading is sure on its own.
    std::atomic<int> earliest{passCount};
    // Which short code agrees first is known: the passes not done yet can
    // change nothing.
    std::atomic<bool> settled{false};
    std::mutex settling;
    std::array<bool, passCount> done{};
    const auto passDone = [&](int i) {
        const std::lock_guard lock(settling);
        done[static_cast<size_t>(i)] = true;
        if (decided(reads, done))
            settled.store(true);
    };
    const auto work = [&] {
        for (int i = next++; i < passCount; i = next++) {
            if (i > 0)
                deciding.waitForTheFirstLook();
            deciding.waitBefore(i, earliest);
            // A pass after one that has read a sure code can no longer win,
            // nor one after two that agree on a short code.
            if (earliest.load() < i || settled.load()) {
                passDone(i);
                continue;
            }
            // Ends the check however the pass ends, after its verdict.
            struct Checked {
                Deciding &deciding;
                int pass;
                bool checking = false;
                ~Checked()
                {
                    if (pass == 0)
                        deciding.firstLooked();
                    if (checking)
                        deciding.end(pass);
                }
            } checked{deciding, i};
            std::optional<Read> read =
                readPicture(frame, list[static_cast<size_t>(i)], matched, [&](const Read &first) {
                    checked.checking = sureAlone(first);
                    if (checked.checking)
                        deciding.begin(i);
                    if (i == 0)
                        deciding.firstLooked();
                    // An earlier pass's check of the same code, still going,
                    // would have to be done again here: its verdict comes
                    // first, and a sure code before this pass leaves only a
                    // short code's reading for another pass to agree with.
                    deciding.waitBefore(i, earliest);
                    return !settled.load() && (earliest.load() > i || mayBeAPiece(first.format));
                });
            if (!read) {
                passDone(i);
                continue;
            }
            const bool sure = sureAlone(*read);
            reads[static_cast<size_t>(i)] = std::move(read);
            passDone(i);
            if (!sure)
                continue;
            int seen = earliest.load();
            while (i < seen && !earliest.compare_exchange_weak(seen, i)) {
            }
        }
    };
    // Helpers only where a thread is free now: a frame never waits for
    // another's passes.
    QSemaphore finished;
    int helpers = 0;
    while (helpers < passThreads().maxThreadCount() && passThreads().tryStart([&] {
        work();
        finished.release();
    }))
        ++helpers;
    work();
    finished.acquire(helpers);

    const Agreed agreed = agreedShort(reads);
    const int agreedPass = agreed.pass;
    const QString &agreedCode = agreed.code;
    const std::optional<QString> &firstShort = agreed.firstShort;
    const int alone = earliest.load();
    if (alone < passCount && alone < agreedPass)
        return BarcodeDecoder::Reading{reads[static_cast<size_t>(alone)]->text, true};
    if (agreedPass < passCount)
        return BarcodeDecoder::Reading{agreedCode, true};
    // One pass alone: for the next frame to confirm.
    if (firstShort)
        return BarcodeDecoder::Reading{*firstShort, false};
    return std::nullopt;
}

} // namespace

std::optional<BarcodeDecoder::Reading> BarcodeDecoder::reading(const uchar *luminance, int width, int height,
                                                               int rowStride, int pixelStride)
{
    if (!luminance || width <= 0 || height <= 0 || pixelStride <= 0)
        return std::nullopt;
    if (pixelStride == 1)
        return readInPasses(QImage(luminance, width, height, rowStride, QImage::Format_Grayscale8));
    QImage grey(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        const uchar *from = luminance + static_cast<qsizetype>(y) * rowStride;
        uchar *to = grey.scanLine(y);
        for (int x = 0; x < width; ++x)
            to[x] = from[x * pixelStride];
    }
    return readInPasses(grey);
}

std::optional<BarcodeDecoder::Reading> BarcodeDecoder::reading(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    return readInPasses(image.convertToFormat(QImage::Format_Grayscale8));
}

std::optional<QString> BarcodeDecoder::read(const uchar *luminance, int width, int height, int rowStride,
                                            int pixelStride)
{
    return sureText(reading(luminance, width, height, rowStride, pixelStride));
}

std::optional<QString> BarcodeDecoder::read(const QImage &image)
{
    return sureText(reading(image));
}

std::optional<QString> BarcodeDecoder::sureText(const std::optional<Reading> &reading)
{
    if (!reading || !reading->sure)
        return std::nullopt;
    return reading->text;
}

bool BarcodeDecoder::isITF14(const QString &digits)
{
    if (digits.size() != 14)
        return false;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    int sum = 0;
    // From the left, weights 3 and 1 in turn.
    for (int i = 0; i < 13; ++i)
        sum += (digits.at(i).unicode() - '0') * (i % 2 == 0 ? 3 : 1);
    return digits.at(13).unicode() - '0' == (10 - sum % 10) % 10;
}
