#include "BarcodeDecoder.h"

#include "BarcodePassPictures.h"

#include <ZXing/ReadBarcode.h>

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>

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
};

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
        {[](const Frame &frame) { return frame.grey; }, look(linearKinds, true)},
        // A far code, small and soft, is mostly held in the scanning frame.
        {[](const Frame &frame) {
             return frame.noisy ? QImage() : Pictures::sharpened(Pictures::middle(frame.grey, 2));
         },
         look(nineKinds, false)},
        // Blur.
        {[](const Frame &frame) { return Pictures::sharpened(Pictures::halfSize(frame.grey)); },
         look(linearKinds, false)},
        // Sensor noise, averaged away; a code close up also at a sixth.
        {[](const Frame &frame) { return Pictures::halfSize(frame.grey); }, look(nineKinds, true, true)},
        // A tilted code, turned back either way.
        {[](const Frame &frame) { return Pictures::turnedBack(frame.grey, 25, frame.grey.size() / 2); },
         look(linearKinds, true)},
        {[](const Frame &frame) { return Pictures::turnedBack(frame.grey, -25, frame.grey.size() / 2); },
         look(linearKinds, true)},
        // Noise and small codes in the scanning frame, between the pixels.
        {[](const Frame &frame) { return Pictures::doubled(Pictures::middle(frame.grey, 3)); },
         look(linearKinds, false)},
        // ITF-14 in its bearer box (printed level on cartons).
        {[](const Frame &frame) { return Pictures::bearerSidesMasked(frame.grey); }, look(BarcodeFormat::ITF, false)},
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
};

std::optional<Read> readPicture(const QImage &grey, const ZXing::DecodeHints &hints)
{
    // zxing needs a few pixels to look at.
    if (grey.width() < 8 || grey.height() < 8)
        return std::nullopt;
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return Read{QString::fromStdString(result.text()), result.format() == BarcodeFormat::ITF};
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
            const Pass &pass = list[static_cast<size_t>(i)];
            std::optional<Read> read = readPicture(pass.picture(frame), pass.hints);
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

    const auto winner = std::find_if(reads.begin(), reads.end(), [](const auto &read) { return read.has_value(); });
    if (winner == reads.end())
        return std::nullopt;
    if (!(*winner)->itf)
        return (*winner)->text;
    // ITF has no fixed length: a scan line that leaves a tilted code through
    // its top or bottom edge can read the first digits alone, with the
    // background for a quiet zone. The longest ITF any pass read is the
    // whole code.
    QString longest;
    for (const std::optional<Read> &read : reads)
        if (read && read->itf && read->text.size() > longest.size())
            longest = read->text;
    return longest;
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
