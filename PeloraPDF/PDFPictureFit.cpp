/*
 * Places pictures without distorting them: fitted scales by the smaller of the two box-to-picture
 * ratios and centres the result, and draw paints an image there.
 */
#include "PDFPictureFit.h"

#include <QPainter>

#include <algorithm>

QRectF PDFPictureFit::fitted(const QSizeF &picture, const QRectF &box)
{
    if (picture.width() <= 0 || picture.height() <= 0 || box.isEmpty())
        return QRectF();
    // A 200x100 picture in a 50x50 box gives ratios 0.25 and 0.5; the smaller wins, so the picture
    // becomes 50x25, centred.
    const qreal scale = std::min(box.width() / picture.width(), box.height() / picture.height());
    QRectF rect(QPointF(0, 0), picture * scale);
    rect.moveCenter(box.center());
    return rect;
}

void PDFPictureFit::draw(QPainter &painter, const QImage &picture, const QRectF &box)
{
    if (picture.isNull())
        return;
    const QRectF rect = fitted(QSizeF(picture.size()), box);
    if (!rect.isEmpty())
        painter.drawImage(rect, picture);
}
