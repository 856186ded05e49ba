#include "PDFMarkPainter.h"

#include "PDFTypefaces.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

void PDFMarkPainter::paint(QPainter &painter, const PDFMark &mark)
{
    switch (mark.kind) {
    case PDFMark::Kind::ink:
        paintInk(painter, mark);
        break;
    case PDFMark::Kind::highlight:
        paintHighlight(painter, mark);
        break;
    case PDFMark::Kind::text:
        painter.save();
        painter.translate(mark.rect.topLeft());
        paintText(painter, mark);
        painter.restore();
        break;
    }
}

void PDFMarkPainter::paintInk(QPainter &painter, const PDFMark &mark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(mark.color, mark.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(mark.inkPath());
    painter.restore();
}

void PDFMarkPainter::paintHighlight(QPainter &painter, const PDFMark &mark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(mark.color);
    // Multiplied, as the saved annotation is: the text under it stays dark.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    for (const QPolygonF &quad : mark.quads)
        painter.drawPolygon(quad);
    painter.restore();
}

void PDFMarkPainter::paintText(QPainter &painter, const PDFMark &mark)
{
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(textFont(mark.fontSize));
    painter.setPen(mark.color);
    const QRectF box(QPointF(0, 0), mark.rect.size());
    painter.drawText(box.adjusted(PDFMark::textPadding, PDFMark::textPadding, 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, mark.text);
    painter.restore();
}

QFont PDFMarkPainter::textFont(qreal fontSize)
{
    return PDFTypefaces::regular(std::max(1, int(std::lround(fontSize))));
}
