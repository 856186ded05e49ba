#include "VideoFramePicture.h"

#include <QRect>
#include <QVideoFrameFormat>

#include <vector>

namespace {

// Where a frame keeps its luminance and chroma: a sample of pixel (x, y) is
// at y * stride + x * step from its first byte; chroma covers 2^shiftX by
// 2^shiftY pixels. No chroma: a grey frame.
struct Planes {
    const uchar *luma = nullptr;
    qsizetype lumaStride = 0;
    int lumaStep = 1;
    const uchar *u = nullptr;
    const uchar *v = nullptr;
    qsizetype chromaStride = 0;
    int chromaStep = 1;
    int shiftX = 0;
    int shiftY = 0;
};

// Whether a plane holds rows of at least rowBytes for that many rows.
bool holds(const QVideoFrame &mapped, int plane, qsizetype rowBytes, int rows)
{
    return plane < mapped.planeCount() && mapped.bits(plane) && mapped.bytesPerLine(plane) >= rowBytes &&
           mapped.mappedBytes(plane) >= mapped.bytesPerLine(plane) * (rows - 1) + rowBytes;
}

bool planesOf(const QVideoFrame &mapped, Planes &planes)
{
    const int w = mapped.width();
    const int h = mapped.height();
    const uchar *first = mapped.bits(0);
    planes.luma = first;
    planes.lumaStride = mapped.bytesPerLine(0);
    switch (mapped.pixelFormat()) {
    case QVideoFrameFormat::Format_Y8:
        return holds(mapped, 0, w, h);
    case QVideoFrameFormat::Format_YUYV:
    case QVideoFrameFormat::Format_UYVY: {
        // Two pixels in four bytes: Y0 U Y1 V, or U Y0 V Y1.
        if (!holds(mapped, 0, 4 * static_cast<qsizetype>((w + 1) / 2), h))
            return false;
        const bool yFirst = mapped.pixelFormat() == QVideoFrameFormat::Format_YUYV;
        planes.luma = first + (yFirst ? 0 : 1);
        planes.lumaStep = 2;
        planes.u = first + (yFirst ? 1 : 0);
        planes.v = first + (yFirst ? 3 : 2);
        planes.chromaStride = planes.lumaStride;
        planes.chromaStep = 4;
        planes.shiftX = 1;
        return true;
    }
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21: {
        if (!holds(mapped, 0, w, h))
            return false;
        // Chroma pairs, U V or V U, in the second plane; a frame without
        // room for them shows grey.
        if (!holds(mapped, 1, 2 * static_cast<qsizetype>((w + 1) / 2), (h + 1) / 2))
            return true;
        const uchar *pairs = mapped.bits(1);
        const bool uFirst = mapped.pixelFormat() == QVideoFrameFormat::Format_NV12;
        planes.u = pairs + (uFirst ? 0 : 1);
        planes.v = pairs + (uFirst ? 1 : 0);
        planes.chromaStride = mapped.bytesPerLine(1);
        planes.chromaStep = 2;
        planes.shiftX = 1;
        planes.shiftY = 1;
        return true;
    }
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YUV422P:
    case QVideoFrameFormat::Format_YV12: {
        if (!holds(mapped, 0, w, h))
            return false;
        const int shiftY = mapped.pixelFormat() == QVideoFrameFormat::Format_YUV422P ? 0 : 1;
        const qsizetype chromaWidth = (w + 1) / 2;
        const int chromaRows = (h + (1 << shiftY) - 1) >> shiftY;
        // Qt 6.4 lays YUV422P out with chroma rows a quarter of the width:
        // such a frame shows grey rather than be read past its end.
        if (!holds(mapped, 1, chromaWidth, chromaRows) || !holds(mapped, 2, chromaWidth, chromaRows) ||
            mapped.bytesPerLine(1) != mapped.bytesPerLine(2))
            return true;
        const bool uFirst = mapped.pixelFormat() != QVideoFrameFormat::Format_YV12;
        planes.u = mapped.bits(uFirst ? 1 : 2);
        planes.v = mapped.bits(uFirst ? 2 : 1);
        planes.chromaStride = mapped.bytesPerLine(1);
        planes.shiftX = 1;
        planes.shiftY = shiftY;
        return true;
    }
    default:
        return false;
    }
}

uchar clampToByte(int value)
{
    return static_cast<uchar>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// The part of a width x height frame that covers the size, centred.
QRect coveredPart(int width, int height, QSize size)
{
    if (static_cast<qint64>(width) * size.height() > static_cast<qint64>(height) * size.width()) {
        const int shown = static_cast<int>(static_cast<qint64>(height) * size.width() / size.height());
        return QRect((width - shown) / 2, 0, shown, height);
    }
    const int shown = static_cast<int>(static_cast<qint64>(width) * size.height() / size.width());
    return QRect(0, (height - shown) / 2, width, shown);
}

// The source pixel for each of count output pixels across a part of a line.
std::vector<int> samples(int start, int length, int count)
{
    std::vector<int> at(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        at[static_cast<size_t>(i)] =
            start + static_cast<int>((static_cast<qint64>(2 * i + 1) * length) / (2 * static_cast<qint64>(count)));
    return at;
}

} // namespace

QImage VideoFramePicture::covering(const QVideoFrame &frame, QSize size)
{
    if (!frame.isValid() || size.isEmpty())
        return {};
    QVideoFrame mapped(frame);
    if (!mapped.map(QVideoFrame::ReadOnly))
        return {};
    const int width = mapped.width();
    const int height = mapped.height();
    const QRect part = coveredPart(width, height, size);
    Planes planes;
    if (!planesOf(mapped, planes) || part.isEmpty()) {
        mapped.unmap();
        const QImage whole = frame.toImage();
        if (whole.isNull())
            return {};
        return whole.copy(coveredPart(whole.width(), whole.height(), size))
            .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    }
    const std::vector<int> xs = samples(part.x(), part.width(), size.width());
    const std::vector<int> ys = samples(part.y(), part.height(), size.height());
    QImage out(size, QImage::Format_RGB32);
    for (int oy = 0; oy < size.height(); ++oy) {
        const int y = ys[static_cast<size_t>(oy)];
        // Luminance averaged over two by two pixels: a calmer picture of a
        // frame shrunk by two or more.
        const uchar *row = planes.luma + y * planes.lumaStride;
        const uchar *below = y + 1 < height ? row + planes.lumaStride : row;
        const qsizetype chromaRow = (y >> planes.shiftY) * planes.chromaStride;
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(oy));
        for (int ox = 0; ox < size.width(); ++ox) {
            const int x = xs[static_cast<size_t>(ox)];
            const int right = (x + 1 < width ? x + 1 : x) * planes.lumaStep;
            const int at = x * planes.lumaStep;
            const int luma = (row[at] + row[right] + below[at] + below[right] + 2) >> 2;
            if (!planes.u) {
                line[ox] = qRgb(luma, luma, luma);
                continue;
            }
            const qsizetype chroma = chromaRow + (x >> planes.shiftX) * planes.chromaStep;
            // BT.601, video range, as Qt's own conversion reads camera frames.
            const int u = planes.u[chroma] - 128;
            const int v = planes.v[chroma] - 128;
            const int c = 298 * (luma - 16) + 128;
            line[ox] = qRgb(clampToByte((c + 409 * v) >> 8), clampToByte((c - 100 * u - 208 * v) >> 8),
                            clampToByte((c + 516 * u) >> 8));
        }
    }
    mapped.unmap();
    return out;
}
