#include "ElidedPushButton.h"

#include "TextElision.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

ElidedPushButton::ElidedPushButton(QWidget *parent) : QPushButton(parent) {}

ElidedPushButton::ElidedPushButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

QString ElidedPushButton::displayedText() const
{
    const QSize hint = sizeHint();
    if (width() >= hint.width() || text().isEmpty())
        return text();
    // What the button needs besides its title (icon, padding) stays; the
    // title gets the rest.
    const int titleWidth = QFontMetrics(font()).horizontalAdvance(text());
    const int room = width() - (hint.width() - titleWidth);
    return TextElision::elided(text(), font(), std::max(0, room));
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
    TextElision::showFullTextAsToolTip(this, text(), option.text != text(), m_autoToolTip);
}

void ElidedPushButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    TextElision::showFullTextAsToolTip(this, text(), isElided(), m_autoToolTip);
}
