#include "PictureShrinker.h"

#include <QColorSpace>
#include <QSysInfo>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// How the averaging reads a format: bytes a pixel (0: a format it leaves
// to Qt), and which of them is a straight (not premultiplied) alpha.
struct Layout {
    int channels = 0;
    int alpha = -1;
};

Layout layoutOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Grayscale8:
        return {1};
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        return {3};
    // Premultiplied colours average as they are, as Qt's own scaling does.
    case QImage::Format_RGB32:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return {4};
    // Straight alpha: each colour weighed by its pixel's alpha while it is
    // summed. Qt's scaling would premultiply a copy of the whole picture.
    case QImage::Format_ARGB32:
        return {4, QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 3 : 0};
    case QImage::Format_RGBA8888:
        return {4, 3};
    default:
        return {};
    }
}

// How much of each source pixel along one side goes into each new pixel:
// a new pixel covers `from / to` source pixels, the ones at its ends in
// part. Weights in 1/65536 of a source pixel.
struct Span {
    int first = 0;
    std::vector<std::uint32_t> weights;
};

std::vector<Span> spans(int from, int to)
{
    std::vector<Span> out(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        // The new pixel's edges on the source, in 1/65536 of a pixel.
        const std::int64_t start = std::int64_t(i) * from * 65536 / to;
        const std::int64_t end = std::int64_t(i + 1) * from * 65536 / to;
        Span &span = out[static_cast<size_t>(i)];
        span.first = static_cast<int>(start >> 16);
        for (std::int64_t p = span.first; p * 65536 < end; ++p) {
            const std::int64_t left = std::max(start, p * 65536);
            const std::int64_t right = std::min(end, (p + 1) * 65536);
            span.weights.push_back(static_cast<std::uint32_t>(right - left));
        }
    }
    return out;
}

} // namespace

QImage PictureShrinker::shrunk(const QImage &picture, QSize size)
{
    if (picture.isNull() || size.isEmpty() || size == picture.size())
        return picture;
    const Layout layout = layoutOf(picture.format());
    const int channels = layout.channels;
    const int alpha = layout.alpha;
    // Qt's smooth scaling takes RGB32 as it is (no copy), and is faster.
    if (channels == 0 || picture.format() == QImage::Format_RGB32 || size.width() > picture.width() ||
        size.height() > picture.height())
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage out(size, picture.format());
    if (out.isNull())
        return out;
    out.setColorSpace(picture.colorSpace());
    const std::vector<Span> across = spans(picture.width(), size.width());
    const std::vector<Span> down = spans(picture.height(), size.height());
    // One new row at a time: the source rows it covers, each first made
    // narrow, summed by their share.
    const size_t rowValues = static_cast<size_t>(size.width()) * channels;
    std::vector<std::uint64_t> sums(rowValues);
    for (int y = 0; y < size.height(); ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const Span &rows = down[static_cast<size_t>(y)];
        std::uint64_t rowTotal = 0;
        for (size_t r = 0; r < rows.weights.size(); ++r) {
            const uchar *source = picture.constScanLine(rows.first + static_cast<int>(r));
            const std::uint64_t rowWeight = rows.weights[r];
            rowTotal += rowWeight;
            for (int x = 0; x < size.width(); ++x) {
                const Span &columns = across[static_cast<size_t>(x)];
                const uchar *pixel = source + static_cast<qsizetype>(columns.first) * channels;
                for (int c = 0; c < channels; ++c) {
                    std::uint64_t sum = 0;
                    for (size_t i = 0; i < columns.weights.size(); ++i) {
                        const uchar *p = pixel + i * static_cast<size_t>(channels);
                        // Premultiplied on the way, as Qt's scaling would.
                        const std::uint32_t value = alpha < 0 || c == alpha ? p[c] : (p[c] * p[alpha] + 127) / 255;
                        sum += std::uint64_t(columns.weights[i]) * value;
                    }
                    sums[static_cast<size_t>(x) * channels + c] += sum * rowWeight >> 16;
                }
            }
        }
        uchar *target = out.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            std::uint64_t columnTotal = 0;
            for (const std::uint32_t w : across[static_cast<size_t>(x)].weights)
                columnTotal += w;
            const std::uint64_t total = (columnTotal * rowTotal) >> 16;
            const size_t first = static_cast<size_t>(x) * channels;
            for (int c = 0; c < channels; ++c) {
                const size_t i = first + c;
                if (alpha < 0 || c == alpha) {
                    target[i] = static_cast<uchar>(total > 0 ? (sums[i] + total / 2) / total : 0);
                    continue;
                }
                // Back to straight colour: the premultiplied sum over the
                // alpha sum.
                const std::uint64_t alphaSum = sums[first + static_cast<size_t>(alpha)];
                target[i] = static_cast<uchar>(alphaSum > 0 ? std::min<std::uint64_t>(255, (sums[i] * 255 + alphaSum / 2) / alphaSum) : 0);
            }
        }
    }
    return out;
}

qint64 PictureShrinker::copyBytesPerPixel(QImage::Format format)
{
    if (layoutOf(format).channels > 0)
        return 0;
    switch (format) {
    // What Qt's smooth scaling takes as it is.
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64_Premultiplied:
        return 0;
    // Made 64-bit premultiplied first.
    case QImage::Format_RGBA64:
    case QImage::Format_Grayscale16:
        return 8;
    default:
        return 4; // made 32-bit (premultiplied when it has alpha) first
    }
}

QSize PictureShrinker::fitted(QSize size, int longestSide)
{
    if (longestSide <= 0 || (size.width() <= longestSide && size.height() <= longestSide))
        return size;
    return size.scaled(longestSide, longestSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}
