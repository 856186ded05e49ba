/*
 * Paints the white, bordered, rounded box of the form's inputs with a shadow below and right of
 * it: the rectangle gives up shadowRoom at its right and bottom, three shrinking translucent
 * layers fill that offset copy, and the box is drawn over them.
 */
#include "PeloraInputBox.h"

#include <QPainter>

QColor PeloraInputBox::borderColor()
{
    return QColor(170, 170, 170);
}

QColor PeloraInputBox::placeholderColor()
{
    return QColor(170, 170, 170);
}

QColor PeloraInputBox::textColor()
{
    return QColor(0, 0, 0);
}

void PeloraInputBox::paint(QPainter &p, const QRect &rect)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect).adjusted(0, 0, -shadowRoom, -shadowRoom);
    // Three layers, each a step smaller, stand in for the blur.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, static_cast<int>(255 * 0.4 / 3)));
    const QRectF shadow = box.translated(shadowRoom, shadowRoom);
    for (int step = 0; step < 3; ++step)
        p.drawRoundedRect(shadow.adjusted(step, step, -step, -step), cornerRadius, cornerRadius);
    // A pen strokes centred on its path, so pulling the outline in by half the border width keeps
    // the whole border inside box.
    const double inset = borderWidth / 2;
    p.setPen(QPen(borderColor(), borderWidth));
    p.setBrush(Qt::white);
    p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
    p.restore();
}
