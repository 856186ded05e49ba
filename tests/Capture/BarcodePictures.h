#pragma once

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// Barcode pictures drawn by zxing's own writer, as a camera would see them:
// the code in the middle of a larger grey frame, as it is or as a camera
// spoils it (far off, turned, blurred, noisy, compressed).
namespace BarcodePictures {

struct Symbology {
    const char *name;
    ZXing::BarcodeFormat format;
    const char *text;
    QSize size; // of the code's picture
};

// The nine kinds the scanner reads (ITF-14 is a 14-digit ITF).
inline constexpr int kindCount = 9;
inline const Symbology nine[kindCount] = {
    {"EAN-8", ZXing::BarcodeFormat::EAN8, "96385074", {400, 200}},
    {"EAN-13", ZXing::BarcodeFormat::EAN13, "4006381333931", {500, 200}},
    {"PDF417", ZXing::BarcodeFormat::PDF417, "PELORA PDF417 1234", {600, 240}},
    {"UPC-E", ZXing::BarcodeFormat::UPCE, "01234565", {400, 200}},
    {"Code 128", ZXing::BarcodeFormat::Code128, "PF-128-abc", {600, 200}},
    {"Code 39", ZXing::BarcodeFormat::Code39, "CODE39 TEST", {700, 200}},
    {"Code 93", ZXing::BarcodeFormat::Code93, "CODE93", {500, 200}},
    {"ITF-14", ZXing::BarcodeFormat::ITF, "00012345678905", {600, 200}},
    {"Interleaved 2 of 5", ZXing::BarcodeFormat::ITF, "123456", {400, 200}},
};

// The code alone, black on white with its quiet zone; eccLevel: a PDF417's
// error correction, the writer's own choice where -1.
inline QImage code(ZXing::BarcodeFormat format, const QString &text, QSize size = QSize(600, 200), int eccLevel = -1)
{
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(20).setEccLevel(eccLevel).encode(
        text.toStdString(), size.width(), size.height());
    QImage picture(bits.width(), bits.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < bits.height(); ++y) {
        uchar *row = picture.scanLine(y);
        for (int x = 0; x < bits.width(); ++x)
            row[x] = bits.get(x, y) ? 0 : 255;
    }
    return picture;
}

inline QImage code(const Symbology &kind)
{
    return code(kind.format, QString::fromLatin1(kind.text), kind.size);
}

// Pictures placed side by side on a grey camera frame.
inline QImage frame(const QList<QImage> &codes, QSize size = QSize(1920, 1080))
{
    QImage out(size, QImage::Format_RGB32);
    out.fill(QColor(150, 150, 150));
    QPainter p(&out);
    int total = 0;
    for (const QImage &c : codes)
        total += c.width();
    const int gap = codes.size() > 1 ? (size.width() - total) / static_cast<int>(codes.size() + 1) : 0;
    int x = codes.size() > 1 ? gap : (size.width() - total) / 2;
    for (const QImage &c : codes) {
        p.drawImage(x, (size.height() - c.height()) / 2, c);
        x += c.width() + gap;
    }
    return out;
}

// How a camera sees a code: its picture scaled (below 1: farther off),
// turned clockwise by degrees, blurred (the Gaussian's sigma in frame
// pixels), with sensor noise (sigma in grey levels) and JPEG compression
// (the quality, none when negative).
struct Look {
    const char *name;
    double scale = 1;
    double turn = 0;
    double blur = 0;
    double noise = 0;
    int jpegQuality = -1;
};

// Blurs a greyscale picture in place, by rows and then by columns. Plain
// loops over padded lines: the tests run this unoptimised.
inline void blur(QImage &grey, double sigma)
{
    if (sigma <= 0)
        return;
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<int> kernel(2 * radius + 1); // in 1/65536
    double total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += std::exp(-0.5 * i * i / (sigma * sigma));
    for (int i = -radius; i <= radius; ++i)
        kernel[i + radius] = static_cast<int>(std::lround(65536 * std::exp(-0.5 * i * i / (sigma * sigma)) / total));
    const int w = grey.width();
    const int h = grey.height();
    const qsizetype stride = grey.bytesPerLine();
    uchar *bits = grey.bits();
    std::vector<int> padded(std::max(w, h) + 2 * radius);
    const int *k = kernel.data();
    const int taps = 2 * radius + 1;
    // One line of length pixels, step bytes apart, blurred in place.
    const auto line = [&](uchar *first, int length, qsizetype step) {
        int *p = padded.data();
        for (int i = 0; i < radius; ++i)
            p[i] = first[0];
        for (int i = 0; i < length; ++i)
            p[radius + i] = first[i * step];
        for (int i = 0; i < radius; ++i)
            p[radius + length + i] = first[(length - 1) * step];
        for (int i = 0; i < length; ++i) {
            const int *from = p + i;
            int sum = 32768;
            for (int t = 0; t < taps; ++t)
                sum += k[t] * from[t];
            first[i * step] = static_cast<uchar>(sum >> 16);
        }
    };
    for (int y = 0; y < h; ++y)
        line(bits + y * stride, w, 1);
    for (int x = 0; x < w; ++x)
        line(bits + x, h, stride);
}

// Sensor noise of sigma grey levels added to a greyscale picture: normal
// noise from a table, picked by a fast generator. The same seed gives the
// same noise.
inline void addNoise(QImage &grey, double sigma, quint32 seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0, sigma);
    std::vector<int> table(1 << 16);
    for (int &v : table)
        v = static_cast<int>(std::lround(normal(random)));
    const int *noise = table.data();
    quint64 state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (int y = 0; y < grey.height(); ++y) {
        uchar *row = grey.scanLine(y);
        for (int x = 0; x < grey.width(); x += 4) {
            // One step of xorshift64 picks four table entries.
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            quint64 picks = state;
            for (int i = x; i < x + 4 && i < grey.width(); ++i, picks >>= 16) {
                const int v = row[i] + noise[picks & 0xffff];
                row[i] = static_cast<uchar>(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
    }
}

// A greyscale picture as JPEG compression at that quality leaves it.
inline QImage jpegOf(const QImage &grey, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    grey.save(&buffer, "JPEG", quality);
    return QImage::fromData(bytes, "JPEG").convertToFormat(QImage::Format_Grayscale8);
}

// A camera frame of the picture seen that way, in greyscale: the picture in
// the middle of a mid-grey frame. The same seed gives the same noise.
inline QImage cameraFrame(const QImage &picture, const Look &look, quint32 seed, QSize size = QSize(1920, 1080))
{
    constexpr int background = 150;
    QTransform turn;
    turn.rotate(look.turn);
    turn.scale(look.scale, look.scale);
    // Turned and scaled on a patch big enough for the blur's spread.
    const QRect bounds = turn.mapRect(QRectF(QPointF(0, 0), QSizeF(picture.size()))).toAlignedRect();
    const int margin = static_cast<int>(std::ceil(3 * look.blur)) + 4;
    QImage patch(bounds.size() + QSize(2 * margin, 2 * margin), QImage::Format_RGB32);
    patch.fill(QColor(background, background, background));
    {
        QPainter p(&patch);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(margin - bounds.left(), margin - bounds.top());
        p.setTransform(turn, true);
        p.drawImage(0, 0, picture);
    }
    QImage code = patch.convertToFormat(QImage::Format_Grayscale8);
    blur(code, look.blur);
    QImage frame(size, QImage::Format_Grayscale8);
    frame.fill(background);
    {
        QPainter p(&frame);
        p.drawImage((size.width() - code.width()) / 2, (size.height() - code.height()) / 2, code);
    }
    if (look.noise > 0)
        addNoise(frame, look.noise, seed);
    if (look.jpegQuality >= 0)
        frame = jpegOf(frame, look.jpegQuality);
    return frame;
}

// The ways a camera spoils a code, class by class, as the barcode tests
// and the barcode benchmark see them.
struct Spoiling {
    const char *name;
    std::vector<Look> looks;
};
inline const std::vector<Spoiling> &spoilings()
{
    static const std::vector<Spoiling> list{
        {"clean", {{"as printed"}}},
        {"far", {{"0.6 soft", 0.6, 0, 0.8, 8}, {"0.5 soft", 0.5, 0, 0.8, 8}, {"0.45 soft", 0.45, 0, 0.7, 8}}},
        {"turned", {{"12 deg", 1, 12, 0, 4}, {"25 deg", 1, 25, 0, 4}, {"-35 deg", 1, -35, 0, 4}}},
        {"blurred", {{"blur 1.2", 1, 0, 1.2, 4}, {"blur 1.6", 1, 0, 1.6, 4}, {"blur 2", 1, 0, 2.0, 4}}},
        {"noisy", {{"noise 25", 1, 0, 0.6, 25}, {"noise 40", 1, 0, 0.6, 40}, {"noise 55", 1, 0, 0.6, 55}}},
        {"combined",
         {{"20 deg, blur, noise, jpeg", 1, 20, 1.2, 20, 40},
          {"0.8, -12 deg, blur, noise, jpeg", 0.8, -12, 1.0, 25, 30},
          {"28 deg, blur, noise, jpeg", 1, 28, 1.4, 15, 50}}},
    };
    return list;
}

// The frame of one kind seen one way of one spoiling, the same each time.
inline QImage spoiledFrame(int spoiling, int kind, int look)
{
    const Look &how = spoilings()[static_cast<size_t>(spoiling)].looks[static_cast<size_t>(look)];
    return cameraFrame(code(nine[kind]), how, static_cast<quint32>(1 + 100 * spoiling + 10 * kind + look));
}

// The code with a strip of tape across it, at `at` of its width, turned by
// degrees from upright: light and glossy, so that the bars under it are
// gone and the gap it leaves looks like a quiet zone.
inline QImage taped(const QImage &code, double at, double width, double degrees)
{
    QImage out = code.convertToFormat(QImage::Format_RGB32);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(out.width() * at, out.height() / 2.0);
    p.rotate(degrees);
    p.fillRect(QRectF(-width / 2, -out.height(), width, 2.0 * out.height()), QColor(235, 235, 227));
    return out;
}

// A linear code as printed, black on white: the bars as zxing's writer
// makes them, a whole number of pixels to a module (as many as fit about
// 560 pixels, 2 to 5), ten modules of quiet zone on each side, tall (0.45
// of its length) or short (0.18, at least 60 pixels).
struct Printed {
    QImage picture;
    int barsFrom = 0; // x of the first bar's start
    int barsTo = 0;   // x of the last bar's end
    int module = 1;   // pixels
    int modules = 0;  // from the first bar to the last
};
inline Printed printed(ZXing::BarcodeFormat format, const QString &text, bool tall = true)
{
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(0).encode(text.toStdString(), 1, 1);
    const int modules = bits.width();
    const int module = std::clamp(560 / std::max(modules, 1), 2, 5);
    const int quiet = 10 * module;
    const int height = std::max(60, static_cast<int>(modules * module * (tall ? 0.45 : 0.18)));
    QImage picture(modules * module + 2 * quiet, height, QImage::Format_Grayscale8);
    picture.fill(255);
    for (int y = 0; y < height; ++y) {
        uchar *row = picture.scanLine(y);
        for (int m = 0; m < modules; ++m)
            if (bits.get(m, bits.height() / 2))
                std::fill(row + quiet + m * module, row + quiet + (m + 1) * module, uchar(0));
    }
    return {picture, quiet, quiet + modules * module, module, modules};
}

// The code with a strip of tape across it, its middle at `at` of the bars'
// span (0 the first bar's start, 1 the last bar's end), `characters` wide
// (each of characterModules), turned by degrees from the bars' direction.
inline QImage tapedAt(const Printed &code, double at, double characters, double characterModules,
                      double degrees = 0)
{
    const double x = code.barsFrom + at * (code.barsTo - code.barsFrom);
    return taped(code.picture, x / code.picture.width(), characters * characterModules * code.module, degrees);
}

// A code printed straight on a carton, as a black-on-white picture of it
// (zint's, say) gives it: ink on kraft board, each mark spread by the
// printer's ink by spread pixels on every side, board all round.
inline QImage printedOnCarton(const QImage &label, int spread)
{
    constexpr int board = 195;
    constexpr int ink = 35;
    constexpr int around = 80;
    const QImage grey = label.convertToFormat(QImage::Format_Grayscale8);
    QImage out(grey.width() + 2 * around, grey.height() + 2 * around, QImage::Format_Grayscale8);
    out.fill(board);
    for (int y = 0; y < grey.height(); ++y) {
        uchar *row = out.scanLine(y + around) + around;
        for (int x = 0; x < grey.width(); ++x) {
            bool inked = false;
            for (int dy = -spread; dy <= spread && !inked; ++dy) {
                const uchar *near = grey.constScanLine(std::clamp(y + dy, 0, grey.height() - 1));
                for (int dx = -spread; dx <= spread && !inked; ++dx)
                    inked = near[std::clamp(x + dx, 0, grey.width() - 1)] < 128;
            }
            row[x] = inked ? ink : board;
        }
    }
    return out;
}

} // namespace BarcodePictures
