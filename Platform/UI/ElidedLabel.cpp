/*
 * Draws a label's plain text on at most m_maxLines lines, cut with an ellipsis where it does not
 * fit, and keeps the full text as the tooltip while it is cut. layoutFor() gets the lines from
 * TextElision and caches them, keyed by text, width and font. Painting, heightForWidth,
 * displayedLines and isElided therefore share one layout per change. The tooltip is refreshed
 * after anything that can change the cut: setText, a new line count, a resize, a font or style
 * change, and each paint.
 */
#include "ElidedLabel.h"

#include "TextElision.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>

ElidedLabel::ElidedLabel(QWidget *parent) : ElidedLabel(QString(), parent) {}

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    // Narrower than its text is what this label is for.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString &text)
{
    // QLabel::setText is not virtual, so this only hides it. Text set through the base class
    // reaches the tooltip at the next paint.
    QLabel::setText(text);
    updateToolTip();
}

void ElidedLabel::setMaximumLineCount(int lines)
{
    // Values below 1 become 1, and an unchanged count does no work.
    lines = std::max(1, lines);
    if (lines == m_maxLines)
        return;
    m_maxLines = lines;
    // The line count is not part of the cache key, so a width of -1 forces the next layoutFor to
    // lay the text out again.
    m_cache.width = -1;
    // heightForWidth depends on the count, so the layout must ask again.
    updateGeometry();
    updateToolTip();
    update();
}

int ElidedLabel::textWidth(int widgetWidth) const
{
    const QMargins m = contentsMargins();
    // Never negative: a widget narrower than its margins lays out at width 0.
    return std::max(0, widgetWidth - m.left() - m.right() - 2 * margin());
}

const ElidedLabel::Layout &ElidedLabel::layoutFor(int width) const
{
    const QString full = text();
    // A change to any one of the three keys recomputes both the lines and the cut flag.
    if (m_cache.width != width || m_cache.text != full || m_cache.font != font()) {
        m_cache.text = full;
        m_cache.width = width;
        m_cache.font = font();
        m_cache.lines = TextElision::lines(full, font(), width, m_maxLines);
        m_cache.cut = TextElision::isCut(full, m_cache.lines);
    }
    return m_cache;
}

QStringList ElidedLabel::displayedLines() const
{
    return layoutFor(textWidth(width())).lines;
}

bool ElidedLabel::isElided() const
{
    return layoutFor(textWidth(width())).cut;
}

void ElidedLabel::updateToolTip()
{
    TextElision::showFullTextAsToolTip(this, text(), isElided(), m_autoToolTip);
}

QSize ElidedLabel::sizeHint() const
{
    // The whole text on as few lines as it takes.
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    const int extra = 2 * margin();
    // 1 << 20 is 1,048,576 pixels, wider than the text, so the hint is its full one-line width.
    const int textWidthHint = fm.horizontalAdvance(TextElision::elided(text(), font(), 1 << 20));
    return QSize(textWidthHint + m.left() + m.right() + extra, fm.height() + m.top() + m.bottom() + extra);
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    const int extra = 2 * margin();
    // The narrowest useful size is room for the ellipsis character alone.
    return QSize(fm.horizontalAdvance(QChar(0x2026)) + m.left() + m.right() + extra,
                 fm.height() + m.top() + m.bottom() + extra);
}

int ElidedLabel::heightForWidth(int width) const
{
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    // At least one line is counted, even for empty text. Three lines at a line spacing of 17, with
    // no margins, give a height of 51.
    const auto count = std::max<qsizetype>(1, layoutFor(textWidth(width)).lines.size());
    return static_cast<int>(count) * fm.lineSpacing() + m.top() + m.bottom() + 2 * margin();
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = textArea();
    const Layout &laid = layoutFor(textWidth(width()));
    // The frame is already drawn, so an empty text leaves only the frame.
    if (laid.lines.isEmpty())
        return;
    const int lineHeight = QFontMetrics(font()).lineSpacing();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    int y = linesTop(area, static_cast<int>(laid.lines.size()), lineHeight, align);
    const int horizontal = static_cast<int>(align & Qt::AlignHorizontal_Mask);
    for (const QString &line : laid.lines) {
        const QRect lineRect(area.left(), y, area.width(), lineHeight);
        // Each line gets its own row. TextSingleLine keeps an already-cut line from wrapping
        // again.
        style()->drawItemText(&painter, lineRect, horizontal | Qt::AlignVCenter | Qt::TextSingleLine, palette(),
                              isEnabled(), line, foregroundRole());
        y += lineHeight;
    }
    // The text may have changed through QLabel::setText since the last resize.
    updateToolTip();
}

QRect ElidedLabel::textArea() const
{
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

// Example: an area with top 0 and height 100 and three lines of 17 (51 in total) starts at 24 when
// centred, and at 49 at the bottom, since area.bottom() is 99.
int ElidedLabel::linesTop(const QRect &area, int count, int lineHeight, Qt::Alignment alignment)
{
    const int total = count * lineHeight;
    if (alignment & Qt::AlignVCenter)
        return area.top() + (area.height() - total) / 2;
    if (alignment & Qt::AlignBottom)
        return area.bottom() + 1 - total;
    return area.top();
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // A new width can change what is cut.
    updateToolTip();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A font or style change alters the metrics and so the cut.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateToolTip();
}
