#pragma once

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QImage>
#include <QPainter>
#include <QString>

// Barcode pictures drawn by zxing's own writer, as a camera would see them:
// the code in the middle of a larger grey frame.
namespace BarcodePictures {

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
