#include "BarcodeDecoder.h"

#include "BarcodePassPictures.h"
#include "LinearCodeEnds.h"

#include <ZXing/ReadBarcode.h>

#include <QLineF>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTransform>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>

namespace {

using ZXing::BarcodeFormat;

const ZXing::BarcodeFormats linearKinds = BarcodeFormat::EAN8 | BarcodeFormat::EAN13 | BarcodeFormat::UPCE |
                                          BarcodeFormat::Code128 | BarcodeFormat::Code39 | BarcodeFormat::Code93 |
                                          BarcodeFormat::ITF;
const ZXing::BarcodeFormats nineKinds = linearKinds | BarcodeFormat::PDF417;

// tryHarder: every fourth row or so, not only the middle ones; tryRotate:
// also the columns, for a code held upright.
ZXing::DecodeHints look(ZXing::BarcodeFormats kinds, bool columnsToo, bool smallerToo = false)
{
    return ZXing::DecodeHints()
        .setFormats(kinds)
        .setTryHarder(true)
        .setTryRotate(columnsToo)
        .setTryDownscale(smallerToo);
}

// A frame to read, and what is known of it beforehand.
struct Frame {
    QImage grey;
    // Sharpening sensor noise this strong makes more noise than edges.
    bool noisy = false;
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

constexpr int passCount = 8;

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
             return frame.noisy ? QImage() : Pictures::sharpened(Pictures::middle(frame.grey, 2));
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
    bool itf = false;
    // For ITF: no more bars past its ends in the frame.
    bool whole = true;
};

// ITF's narrow bar, from the code's length: a start of four modules, a stop
// of about four and a half, and each digit about eight (wide bars of two
// to three narrow ones).
double itfModule(const QLineF &code, qsizetype digits)
{
    return code.length() / (8.0 * static_cast<double>(digits) + 8.5);
}

std::optional<Read> readPicture(const Frame &frame, const Pass &pass)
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
    Read read{QString::fromStdString(result.text()), result.format() == BarcodeFormat::ITF};
    if (read.itf) {
        // The line through the middle of where the code was read, in the
        // frame, whose own pixels tell best what lies beyond it.
        const ZXing::Position &at = result.position();
        const auto middle = [](const ZXing::PointI &a, const ZXing::PointI &b) {
            return QPointF((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
        };
        const QTransform toFrame = pass.toFrame(frame);
        const QLineF code(toFrame.map(middle(at.topLeft(), at.bottomLeft())),
                          toFrame.map(middle(at.topRight(), at.bottomRight())));
        read.whole = !LinearCodeEnds::barsGoOn(frame.grey, code, itfModule(code, read.text.size()));
    }
    return read;
}

std::optional<QString> readInPasses(const QImage &grey)
{
    const Frame frame{grey, BarcodePassPictures::noiseLevel(grey) > 12};
    const std::array<Pass, passCount> &list = passes();
    std::array<std::optional<Read>, passCount> reads;
    std::atomic<int> next{0};
    // The earliest pass that read a code other than ITF.
    std::atomic<int> earliest{passCount};
    const auto work = [&] {
        for (int i = next++; i < passCount; i = next++) {
            // A pass after one that has read a code can no longer win.
            if (earliest.load() < i)
                continue;
            std::optional<Read> read = readPicture(frame, list[static_cast<size_t>(i)]);
            if (!read)
                continue;
            const bool itf = read->itf;
            reads[static_cast<size_t>(i)] = std::move(read);
            if (itf)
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

    // ITF: an ITF-14 whose check digit holds; else a whole Interleaved 2 of
    // 5 that two passes read alike (a misread bar is seldom misread twice).
    int itfPass = passCount;
    QString itfCode;
    struct Seen {
        int first = 0;
        int times = 0;
    };
    std::map<QString, Seen> wholeReads;
    for (int i = 0; i < passCount; ++i) {
        const std::optional<Read> &read = reads[static_cast<size_t>(i)];
        if (!read || !read->itf)
            continue;
        if (BarcodeDecoder::isITF14(read->text)) {
            itfPass = i;
            itfCode = read->text;
            break;
        }
        if (!read->whole)
            continue;
        Seen &seen = wholeReads.try_emplace(read->text, Seen{i, 0}).first->second;
        if (++seen.times == 2) {
            itfPass = seen.first;
            itfCode = read->text;
            break;
        }
    }
    const int other = earliest.load();
    if (other < passCount && other < itfPass)
        return reads[static_cast<size_t>(other)]->text;
    if (itfPass < passCount)
        return itfCode;
    return std::nullopt;
}

} // namespace

std::optional<QString> BarcodeDecoder::read(const uchar *luminance, int width, int height, int rowStride,
                                            int pixelStride)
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

std::optional<QString> BarcodeDecoder::read(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    return readInPasses(image.convertToFormat(QImage::Format_Grayscale8));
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
