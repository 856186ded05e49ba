#pragma once

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QImage>
#include <QPainter>
#include <QString>

// Barcode pictures drawn by zxing's own writer, as a camera would see them:
// the code in the middle of a larger grey frame.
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

// The code alone, black on white with its quiet zone.
inline QImage code(ZXing::BarcodeFormat format, const QString &text, QSize size = QSize(600, 200))
{
    const ZXing::BitMatrix bits =
        ZXing::MultiFormatWriter(format).setMargin(20).encode(text.toStdString(), size.width(), size.height());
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

} // namespace BarcodePictures
