/*
 * A horizontal stack with 5 spacing and 10/5 margins that paints its own white rounded background.
 */
#include "PeloraHStack.h"

#include <QPainter>

PeloraHStack::PeloraHStack(const QRect &frame, QWidget *parent) : StackView(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("hStack"));
    setGeometry(frame);
    setSpacing(5);
    setLayoutMargins(QMargins(10, 5, 10, 0));
    setLayoutMarginsRelativeArrangement(true);
}

QColor PeloraHStack::borderColor()
{
    return QColor(170, 170, 170); // light grey
}

void PeloraHStack::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The rectangle is pulled in by half the border width, so the 0.25 stroke falls fully inside
    // the widget.
    const double inset = borderWidth / 2;
    p.setPen(QPen(borderColor(), borderWidth));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
}
