/*
 * Paints one PDFMark with a QPainter. paint picks the drawing routine from the mark's kind. Ink
 * and highlight draw in the painter's current coordinates. Text is first moved to the box's top
 * left, so its layout works from the origin. Both paintText overloads share one layout helper and
 * differ only in how the finished line is drawn: straight onto the painter, or through a
 * PDFRendererContext that also records it for the text layer. Each routine saves and restores the
 * painter, so no setting carries over to the next mark.
 */
#include "PDFMarkPainter.h"

#include "PDFRendererContext.h"
#include "PDFTypefaces.h"

#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <functional>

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
        // paintText lays text out from the origin, so the painter is first moved to the box's
        // corner; restore undoes the move for the next mark.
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
    // Round caps and joins keep the ends and corners of a freehand stroke smooth at any width.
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
    // Each quad is filled on its own, so where two quads overlap the colour is multiplied twice.
    for (const QPolygonF &quad : mark.quads)
        painter.drawPolygon(quad);
    painter.restore();
}

namespace {

// The box's text on one line, as the painter lays out a single line of text
// at the top left of a box: line breaks as spaces, set on the painter's side
// of the box. Calls draw with the line, its text and where it goes.
void layOutText(QPainter &painter, const PDFMark &mark,
                const std::function<void(const QTextLine &, const QString &, const QPointF &)> &draw)
{
    // Line breaks become spaces so that the single line created below holds the whole text instead
    // of ending at the first break.
    QString text = mark.text;
    for (QChar &c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    QTextLayout layout(text, PDFMarkPainter::textFont(mark.fontSize));
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    // The text direction follows the painter's, while AlignAbsolute keeps "left" meaning the
    // physical left edge in both directions.
    option.setTextDirection(painter.layoutDirection());
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    // When the layout yields no line, nothing is drawn and draw is not called.
    if (!line.isValid())
        return;
    // For right-to-left text the line is pushed right: with box width 200, padding 4 and natural
    // width 50, room is 196 and x is 146, so the line starts at 150 and ends at 200.
    const qreal room = mark.rect.width() - PDFMark::textPadding;
    const qreal x = painter.layoutDirection() == Qt::RightToLeft ? room - line.naturalTextWidth() : 0;
    draw(line, text, QPointF(PDFMark::textPadding + x, PDFMark::textPadding));
}

} // namespace

void PDFMarkPainter::paintText(QPainter &painter, const PDFMark &mark)
{
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(mark.color);
    layOutText(painter, mark,
               [&painter](const QTextLine &line, const QString &, const QPointF &at) { line.draw(&painter, at); });
    painter.restore();
}

void PDFMarkPainter::paintText(PDFRendererContext &context, const PDFMark &mark)
{
    QPainter &painter = context.painter();
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(mark.color);
    // The context draws the line and also gets the text with its breaks already replaced, which is
    // the string its text layer records.
    layOutText(painter, mark, [&context](const QTextLine &line, const QString &text, const QPointF &at) {
        context.drawLine(line, text, at);
    });
    painter.restore();
}

QFont PDFMarkPainter::textFont(qreal fontSize)
{
    // The size is rounded to whole points and kept at least 1: 10.4 gives 10, and 0.3 gives 1.
    return PDFTypefaces::regular(std::max(1, int(std::lround(fontSize))));
}
