/*
 * Cuts a tool button's title to the width it gets and draws the button with the shortened text,
 * while text() keeps the whole title. displayedText decides the cut, isElided and painting compare
 * against it, and wholeTitleWidth gives the width at which no cut happens. Resizing and painting
 * hand the elision state to TextElision along with m_autoToolTip.
 */
#include "ElidedToolButton.h"

#include "TextElision.h"

#include <QFontMetrics>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <algorithm>

ElidedToolButton::ElidedToolButton(QWidget *parent) : QToolButton(parent) {}

int ElidedToolButton::wholeTitleWidth() const
{
    const int titleWidth = text().isEmpty() ? 0 : QFontMetrics(font()).horizontalAdvance(text());
    if (toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
        return std::max(titleWidth, iconSize().width()) + 2 * tightMargin;
    return sizeHint().width();
}

QString ElidedToolButton::displayedText() const
{
    const QSize hint = sizeHint();
    // An icon-only button draws no title, so its text is returned unchanged and it never counts as
    // elided.
    if (width() >= hint.width() || text().isEmpty() || toolButtonStyle() == Qt::ToolButtonIconOnly)
        return text();
    // What the button needs besides its title (icon beside it, padding)
    // stays; the title gets the rest. Under the image, the whole width less
    // a thin margin.
    const int titleWidth = QFontMetrics(font()).horizontalAdvance(text());
    // Under the icon the title may use all but tightMargin on each side, so at width 60 it gets
    // 56.
    const int room = toolButtonStyle() == Qt::ToolButtonTextUnderIcon ? width() - 2 * tightMargin
                                                                      : width() - (hint.width() - titleWidth);
    return TextElision::elided(text(), font(), std::max(0, room));
}

QSize ElidedToolButton::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    const int titleWidth = text().isEmpty() ? 0 : QFontMetrics(font()).horizontalAdvance(text());
    const int ellipsis = text().isEmpty() ? 0 : QFontMetrics(font()).horizontalAdvance(QChar(0x2026));
    return QSize(std::max(0, hint.width() - titleWidth + ellipsis), hint.height());
}

void ElidedToolButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text = displayedText();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    // Compares the text just drawn instead of calling isElided, which would work the cut out a
    // second time.
    TextElision::showFullTextAsToolTip(this, text(), option.text != text(), m_autoToolTip);
}

void ElidedToolButton::resizeEvent(QResizeEvent *event)
{
    QToolButton::resizeEvent(event);
    TextElision::showFullTextAsToolTip(this, text(), isElided(), m_autoToolTip);
}
