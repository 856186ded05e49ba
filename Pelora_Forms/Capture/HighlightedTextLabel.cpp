/*
 * Draws a label whose chosen stretches of text are marked in yellow. setText clamps the ranges to
 * the text and remembers which text they belong to. paintEvent falls back to the plain ElidedLabel
 * drawing when no ranges apply. Otherwise it redraws each displayed (possibly elided) line with a
 * QTextLayout, finding where that line lies in the full text so the ranges can be moved onto it.
 */
#include "HighlightedTextLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>

namespace {

// The ellipsis character that ends an elided line; it is never part of the text itself.
constexpr QChar ellipsis(0x2026);

} // namespace

HighlightedTextLabel::HighlightedTextLabel(QWidget *parent) : ElidedLabel(parent) {}

void HighlightedTextLabel::setText(const QString &text, const QList<TextRange> &ranges)
{
    m_ranges.clear();
    for (const TextRange &range : ranges) {
        // Example: for text "abc", range {2,5} becomes {2,1}, {-2,3} becomes {0,1}, and {5,1} ends
        // up empty and is dropped.
        const qsizetype from = std::clamp<qsizetype>(range.location, 0, text.size());
        const qsizetype to = std::clamp<qsizetype>(range.location + range.length, from, text.size());
        if (to > from)
            m_ranges.append({from, to - from});
    }
    // Remembered so that highlightRanges drops the ranges once the text is changed another way.
    m_rangesText = text;
    ElidedLabel::setText(text);
    update();
}

void HighlightedTextLabel::paintEvent(QPaintEvent *event)
{
    const QList<TextRange> ranges = highlightRanges();
    if (ranges.isEmpty()) {
        ElidedLabel::paintEvent(event);
        return;
    }
    const QStringList lines = displayedLines();
    if (lines.isEmpty())
        return;
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = textArea();
    const int lineHeight = QFontMetrics(font()).lineSpacing();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    int y = linesTop(area, static_cast<int>(lines.size()), lineHeight, align);

    // A single line shows line breaks as spaces, one for one.
    QString full = text();
    full.replace(QLatin1Char('\n'), QLatin1Char(' '));
    full.replace(QChar::LineSeparator, QLatin1Char(' '));
    QTextCharFormat marked;
    marked.setBackground(highlightColor());
    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole());
    painter.setPen(ink);
    qsizetype searchFrom = 0;
    for (const QString &line : lines) {
        // Where the line's own characters (not its "…") start in the text.
        const QString own = line.endsWith(ellipsis) ? line.chopped(1) : line;
        // The search goes on from the previous line's end, so a repeated word maps to the right
        // occurrence; a line not found gets no marks.
        qsizetype start = own.isEmpty() ? -1 : full.indexOf(own, searchFrom);
        QList<QTextLayout::FormatRange> formats;
        if (start >= 0) {
            searchFrom = start + own.size();
            for (const TextRange &range : ranges) {
                const qsizetype from = std::max(range.location, start);
                // Each range is clipped to this line's stretch of the full text and moved to
                // offsets within the line.
                const qsizetype to = std::min(range.location + range.length, start + own.size());
                if (to > from)
                    formats.append({static_cast<int>(from - start), static_cast<int>(to - from), marked});
            }
        }
        QTextLayout layout(line, font());
        layout.setFormats(formats);
        layout.beginLayout();
        QTextLine laid = layout.createLine();
        // A very wide line, so each displayed line is laid out as one unwrapped line.
        laid.setLineWidth(1 << 20);
        layout.endLayout();
        qreal x = area.left();
        const qreal width = laid.naturalTextWidth();
        if (align & Qt::AlignRight)
            x = area.right() + 1 - width;
        else if (align & Qt::AlignHCenter)
            x = area.left() + (area.width() - width) / 2;
        // Centred vertically within the label's line spacing.
        const qreal top = y + (lineHeight - laid.height()) / 2;
        layout.draw(&painter, QPointF(x, top));
        y += lineHeight;
    }
}
