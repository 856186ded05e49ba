#pragma once

// Printed pages as people photograph or scan them, drawn at run time: a
// letter page of a delivery report (one column or two), a phone photo of it
// (on a desk, slightly turned, uneven light, blur, sensor noise, JPEG), and
// the page turned. With the count of character errors against what was
// printed, so a reading can be held to a bound.
#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <vector>

namespace printedpages {

// Lines of a filled-in delivery report as printed: numbered, each ending
// in a figure, or plain running words (as in the columns of a newsletter).
inline QStringList reportLines(int count, int wordsPerLine, quint32 seed, bool numbered = true)
{
    static const QStringList words{"delivery", "invoice",   "customer", "address", "street",    "quantity", "price",
                                   "total",    "received",  "signed",   "pallet",  "damaged",   "returned", "order",
                                   "shipment", "warehouse", "driver",   "vehicle", "inspected", "approved", "Monday",
                                   "boxes",    "fragile",   "North",    "kept",    "weight",    "checked",  "Zone"};
    QRandomGenerator random(seed);
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QStringList line;
        if (numbered)
            line << QStringLiteral("%1.").arg(i + 1);
        for (int w = 0; w < wordsPerLine; ++w)
            line << words.at(random.bounded(int(words.size())));
        if (numbered)
            line << QString::number(random.bounded(100, 9999));
        lines.append(line.join(QLatin1Char(' ')));
    }
    return lines;
}

// A letter page (8.5 × 11 in) at the given pixel size, 11 pt serif (or
// `points`), the lines in `columns` columns filled one after the other, in
// ink on paper.
inline QImage letterPage(QSize size, const QStringList &lines, int columns = 1, double points = 11,
                         QColor ink = Qt::black, QColor paper = Qt::white)
{
    QImage page(size, QImage::Format_RGB32);
    page.fill(paper);
    QPainter p(&page);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Serif"));
    const double inch = size.width() / 8.5;
    font.setPixelSize(qRound(inch * points / 72));
    p.setFont(font);
    p.setPen(ink);
    const int perColumn = int((lines.size() + columns - 1) / columns);
    const double pitch = (size.height() - 2 * inch) / std::max(perColumn, 40);
    const double columnWidth = (size.width() - 2 * inch) / columns;
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QPointF(inch + (i / perColumn) * columnWidth, inch + (i % perColumn + 1) * pitch), lines.at(i));
    return page;
}

// How a phone photographs a page on a desk: the page filling pageShare of
// the photo, turned by `tilt` degrees, under light that falls off to one
// corner (lightFalloff: the far corner's darkening, 0 to 255), out of focus
// (down to 1 / outOfFocus of the size and back), in grey or colour, with
// sensor noise of ±noise, kept as JPEG at the given quality.
struct Camera {
    double tilt;
    double pageShare;
    QColor desk;
    int lightFalloff;
    double outOfFocus;
    bool grey;
    int noise;
    quint32 seed;
    int jpegQuality;
};

inline QImage photographed(const QImage &page, QSize photoSize, const Camera &camera)
{
    QImage photo(photoSize, QImage::Format_RGB32);
    photo.fill(camera.desk);
    {
        QPainter p(&photo);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(photo.width() / 2.0, photo.height() / 2.0);
        p.rotate(camera.tilt);
        const QImage fitted = page.scaled(photoSize * camera.pageShare, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawImage(QPointF(-fitted.width() / 2.0, -fitted.height() / 2.0), fitted);
        p.resetTransform();
        QLinearGradient light(0, 0, photo.width(), photo.height());
        light.setColorAt(0, QColor(255, 255, 255, 0));
        light.setColorAt(1, QColor(0, 0, 0, camera.lightFalloff));
        p.fillRect(photo.rect(), light);
    }
    photo = photo.scaled(photoSize / camera.outOfFocus, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .scaled(photoSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (camera.grey)
        photo = photo.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    QRandomGenerator random(camera.seed);
    for (int y = 0; y < photo.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int n = int(random.bounded(2 * camera.noise + 1)) - camera.noise;
            const QRgb c = row[x];
            row[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                          std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPG", camera.jpegQuality);
    return QImage::fromData(jpeg, "JPG");
}

// A phone photo of the page (3:4, photoSize) on a desk: the page fills most
// of it, turned by `tilt` degrees, under light that falls off to one
// corner, out of focus by a pixel or two, with sensor noise of ±noise, kept
// as JPEG at the given quality.
inline QImage phonePhoto(const QImage &page, QSize photoSize, double tilt, int noise, int jpegQuality)
{
    return photographed(page, photoSize, {tilt, 0.9, QColor(120, 96, 70), 90, 2, false, noise, 7, jpegQuality});
}

// A phone photo (3:4, photoSize) of a page printed small in grey on grey
// paper: lit unevenly, a little out of focus, with some sensor noise, kept
// as JPEG. Scaled down to the size the engine first reads at, its print is
// too small to read.
inline QImage faintPhoto(const QStringList &lines, QSize photoSize)
{
    const QImage page = letterPage(QSize(2550, 3300), lines, 1, 6, QColor(100, 100, 100), QColor(170, 170, 170));
    return photographed(page, photoSize, {-0.7, 0.92, QColor(90, 80, 70), 60, 1.3, true, 15, 11, 70});
}

// The page turned clockwise by degrees (a multiple of 90).
inline QImage turned(const QImage &page, int degrees)
{
    return page.transformed(QTransform().rotate(degrees));
}

// Character errors (insertions, deletions, substitutions) of `read`
// against `printed`, as a share of the printed characters; runs of white
// space count as one space.
inline double characterErrorRate(const QString &read, const QString &printed)
{
    const QString a = read.simplified(), b = printed.simplified();
    std::vector<int> row(size_t(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[size_t(j)] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return b.isEmpty() ? (a.isEmpty() ? 0.0 : 1.0) : double(row[size_t(b.size())]) / double(b.size());
}

} // namespace printedpages
