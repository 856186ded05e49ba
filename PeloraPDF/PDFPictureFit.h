#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

class QPainter;

// Pictures in a PDF keep their shape: a picture is scaled to the largest size
// that fits its box and centred in it, never stretched.
class PDFPictureFit {
public:
    // Where a picture of that size goes in the box; empty for an empty picture.
    static QRectF fitted(const QSizeF &picture, const QRectF &box);
    // Draws the picture fitted into the box; a null picture draws nothing.
    static void draw(QPainter &painter, const QImage &picture, const QRectF &box);
};
