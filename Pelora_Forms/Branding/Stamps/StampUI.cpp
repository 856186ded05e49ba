/*
 * Specialises the shared text-block view for the stamp: four bound centred texts, fixed black text
 * and a card with shadow, theme gradient and border.
 */
#include "StampUI.h"

#include "Color.h"
#include "GrayShadow.h"

#include <QLinearGradient>
#include <QPainter>

StampUI::StampUI(CurrentValueSubject<Themeable> &theme, CurrentValueSubject<QString> &stampName,
                 CurrentValueSubject<QString> &stampBy, CurrentValueSubject<QString> &designation,
                 CurrentValueSubject<QString> &company, QWidget *parent)
    : TextBlockView(theme, {&stampName, &stampBy, &designation, &company}, Qt::AlignHCenter, parent)
{
    setObjectName(QStringLiteral("StampUI"));
}

QFont StampUI::lineFont(int line) const
{
    QFont font;
    font.setPixelSize(line == 0 ? 20 : 15);
    font.setWeight(line == 0 ? QFont::Bold : line == 1 ? QFont::Medium : QFont::Light);
    return font;
}

QColor StampUI::textColor() const
{
    return Color::black();
}

void StampUI::paintCard(QPainter &painter, const QRect &card) const
{
    GrayShadow::paint(painter, card);
    // QRect::bottomRight lies one pixel inside the far edge, so (1, 1) is added to stretch the
    // gradient over the whole card.
    QLinearGradient fill(card.topLeft(), card.bottomRight() + QPoint(1, 1));
    fill.setColorAt(0, theme().gradientStart);
    fill.setColorAt(1, theme().gradientEnd);
    painter.fillRect(card, fill);
    // Width 0: the thinnest line there is, inside the card.
    QPen hairline(theme().border, 0);
    hairline.setCapStyle(Qt::FlatCap);
    hairline.setJoinStyle(Qt::MiterJoin);
    painter.setPen(hairline);
    painter.setBrush(Qt::NoBrush);
    // Moving each edge in by half a pixel puts the hairline on pixel centres inside the card
    // instead of straddling its border.
    painter.drawRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5));
}
