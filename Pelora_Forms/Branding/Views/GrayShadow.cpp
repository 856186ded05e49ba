/*
 * Imitates a blur by drawing translucent rounded rectangles under a shape moved by offset(), from
 * the widest layer to the narrowest.
 */
#include "GrayShadow.h"

#include "Color.h"

#include <QPainter>

void GrayShadow::paint(QPainter &painter, const QRect &shape, double cornerRadius)
{
    painter.save();
    QColor layer = Color::gray();
    layer.setAlpha(48);
    painter.setPen(Qt::NoPen);
    painter.setBrush(layer);
    // Spreads from 3 down to 0 give four layers. The overlapping alpha-48 fills darken toward the
    // middle, and the corner radius grows with each layer's spread.
    for (int spread = radius; spread >= 0; --spread) {
        const QRect r = shape.translated(offset()).adjusted(-spread, -spread, spread, spread);
        painter.drawRoundedRect(r, cornerRadius + spread, cornerRadius + spread);
    }
    painter.restore();
}
