/*
 * Fits a push button's title into the width it gets. shownLines works out the lines for a given
 * width, and displayedText, isElided, heightForWidth and painting are all derived from it. text()
 * keeps the full title, and only the text handed to the style changes. Painting and resizing pass
 * the elision state to TextElision together with m_autoToolTip, and setMaximumLineCount turns
 * height for width on or off.
 */
#include "ElidedPushButton.h"

#include "TextElision.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

ElidedPushButton::ElidedPushButton(QWidget *parent) : QPushButton(parent) {}

ElidedPushButton::ElidedPushButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

QStringList ElidedPushButton::shownLines(int width) const
{
    const QSize hint = sizeHint();
    if (width >= hint.width() || text().isEmpty())
        return {text()};
    // What the button needs besides its title (icon, padding) stays; the
    // title gets the rest.
    const int titleWidth = QFontMetrics(font()).horizontalAdvance(text());
    // For example, a hint of 120 with a title of 80 leaves 40 for the rest, so at width 90 the
    // title gets 50; the room never goes below zero.
    const int room = std::max(0, width - (hint.width() - titleWidth));
    if (m_maxLines <= 1)
        return {TextElision::elided(text(), font(), room)};
    return TextElision::lines(text(), font(), room, m_maxLines);
}

QString ElidedPushButton::displayedText() const
{
    return shownLines(width()).join(QLatin1Char('\n'));
}

bool ElidedPushButton::isElided() const
{
    return TextElision::isCut(text(), shownLines(width()));
}

void ElidedPushButton::setMaximumLineCount(int lines)
{
    // Values below 1 become 1, and the size policy tells layouts to ask heightForWidth only when
    // wrapping is possible.
    m_maxLines = std::max(1, lines);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(m_maxLines > 1);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

int ElidedPushButton::heightForWidth(int width) const
{
    const auto lines = static_cast<int>(shownLines(width).size());
    // Each line past the first adds one line spacing, so three lines at spacing 16 add 32 to the
    // one-line height.
    return sizeHint().height() + (lines - 1) * QFontMetrics(font()).lineSpacing();
}

QSize ElidedPushButton::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    const int titleWidth = text().isEmpty() ? 0 : QFontMetrics(font()).horizontalAdvance(text());
    const int ellipsis = text().isEmpty() ? 0 : QFontMetrics(font()).horizontalAdvance(QChar(0x2026));
    return QSize(std::max(0, hint.width() - titleWidth + ellipsis), hint.height());
}

void ElidedPushButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = displayedText();
    painter.drawControl(QStyle::CE_PushButton, option);
    TextElision::showFullTextAsToolTip(this, text(), isElided(), m_autoToolTip);
}

void ElidedPushButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    TextElision::showFullTextAsToolTip(this, text(), isElided(), m_autoToolTip);
}
