#include "PDFMark.h"

#include "PDFMarkPainter.h"

#include <QFontMetricsF>

PDFMark PDFMark::ink(int page, const QList<QPointF> &points, const QColor &color, qreal width)
{
    PDFMark mark;
    mark.kind = Kind::ink;
    mark.page = page;
    mark.points = points;
    mark.color = color;
    mark.width = width;
    return mark;
}

PDFMark PDFMark::highlight(int page, const QList<QPolygonF> &quads, const QColor &color)
{
    PDFMark mark;
    mark.kind = Kind::highlight;
    mark.page = page;
    mark.quads = quads;
    mark.color = color;
    return mark;
}

PDFMark PDFMark::textBox(int page, const QPointF &topLeft, const QString &text, const QColor &color, qreal fontSize)
{
    PDFMark mark;
    mark.kind = Kind::text;
    mark.page = page;
    mark.text = text;
    mark.color = color;
    mark.fontSize = fontSize;
    const QFontMetricsF metrics(PDFMarkPainter::textFont(fontSize));
    // A little slack: glyphs are measured on screen and drawn in the PDF.
    const qreal width = metrics.horizontalAdvance(text) + 2 * textPadding + 2;
    const qreal height = metrics.height() + 2 * textPadding;
    mark.rect = QRectF(topLeft, QSizeF(width, height));
    return mark;
}

QPainterPath PDFMark::inkPath() const
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    if (points.size() == 1) {
        // A zero-length segment with round caps: a dot wherever it is drawn.
        path.moveTo(points.first());
        path.lineTo(points.first() + QPointF(0.01, 0));
        return path;
    }
    // Each inner point moves a quarter of the way towards its neighbours'
    // middle: the pixel steps of a mouse are gone, the shape stays.
    QList<QPointF> smooth = points;
    for (qsizetype i = 1; i + 1 < points.size(); ++i)
        smooth[i] = (points[i - 1] + 2 * points[i] + points[i + 1]) / 4;
    path.moveTo(smooth.first());
    if (smooth.size() == 2) {
        path.lineTo(smooth.last());
        return path;
    }
    // A curve through the midpoints, each bent towards the point between them.
    for (qsizetype i = 1; i + 1 < smooth.size(); ++i)
        path.quadTo(smooth[i], (smooth[i] + smooth[i + 1]) / 2);
    path.lineTo(smooth.last());
    return path;
}

QRectF PDFMark::bounds() const
{
    switch (kind) {
    case Kind::ink: {
        const qreal half = width / 2 + 1;
        return inkPath().boundingRect().adjusted(-half, -half, half, half);
    }
    case Kind::highlight: {
        QRectF box;
        for (const QPolygonF &quad : quads)
            box = box.united(quad.boundingRect());
        return box;
    }
    case Kind::text:
        return rect;
    }
    return QRectF();
}
