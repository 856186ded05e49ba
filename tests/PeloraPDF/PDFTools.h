#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QTemporaryDir>

#include <utility>

// Runs the real PDF tools on a file: qpdf --check, pdfinfo, pdftotext
// -bbox-layout, pdfimages -list and pdftoppm renders.
namespace PDFTools {

struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
Result run(const QString &program, const QStringList &arguments);

// Empty when qpdf finds nothing wrong; otherwise its report.
QString qpdfCheck(const QString &path);

// pdfinfo's "Key: value" lines (UTF-8).
QMap<QString, QString> info(const QString &path);
int pageCount(const QString &path);
// The size of one page (from 1) in points.
QSizeF pageSize(const QString &path, int page);

struct Word {
    int page;   // from 1
    QRectF box; // points, origin top left
    QString text;
};
QList<Word> words(const QString &path);
// The words of one page joined with spaces, in reading order.
QString pageText(const QList<Word> &words, int page);

// Number of images pdfimages lists (including soft masks when counted).
int imageCount(const QString &path);

// One page rendered at 72 dpi (one pixel per point), or at the given dpi.
QImage render(const QString &path, int page, int dpi = 72);
// Every page, in one run.
QList<QImage> renderAll(const QString &path, int dpi = 72);

// The codes of the glyphs drawn, on every page in order, with the fonts whose
// name starts with fontName, shown by Tj or TJ with hexadecimal strings of
// two-byte codes (as the PDFs are written).
QList<int> glyphsDrawnIn(const QString &path, const QString &fontName);
// The name of every embedded TrueType font and the size of its font program.
QList<std::pair<QString, qint64>> embeddedFontSizes(const QString &path);

// Renders are RGB32. Whether a pixel is within tolerance of colour per channel.
bool near(QRgb pixel, const QColor &colour, int tolerance);
// Bounding box of the pixels near colour; empty when there are none.
QRect boxOf(const QImage &image, const QColor &colour, int tolerance = 30);
// The watermark's light grey (its grey at 30 % over paper) in solid 4 x 4
// patches, which its 48-point strokes make and text never does: how many
// such patches the page shows.
int watermarkPatches(const QImage &page);
// How many pixels in rect are near colour.
int countNear(const QImage &image, const QRect &rect, const QColor &colour, int tolerance = 40);
bool isMostly(const QImage &image, const QRect &rect, const QColor &colour, double share = 0.9, int tolerance = 40);
int darkPixels(const QImage &image, const QRect &rect, int threshold = 100);

QByteArray readFile(const QString &path);

} // namespace PDFTools
