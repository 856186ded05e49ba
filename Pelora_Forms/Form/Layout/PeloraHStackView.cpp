/*
 * Paints a shadowed box and holds one PeloraHStack inside it. The stack is made on first use and
 * laid out with shadowRoom kept free at the right and bottom, so it covers only the box and not
 * the shadow strip.
 */
#include "PeloraHStackView.h"

#include "PeloraHStack.h"

#include <QPainter>
#include <QVBoxLayout>

PeloraHStackView::PeloraHStackView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stackView"));
}

PeloraHStack *PeloraHStackView::hStack()
{
    if (!m_hStack) {
        m_hStack = new PeloraHStack(QRect(), this);
        auto *pin = new QVBoxLayout(this);
        // The right and bottom margins of 3 match the strip that paintBox leaves for the shadow.
        pin->setContentsMargins(0, 0, shadowRoom, shadowRoom);
        pin->setSpacing(0);
        pin->addWidget(m_hStack);
    }
    return m_hStack;
}

void PeloraHStackView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBox(p, rect());
}

void PeloraHStackView::paintBox(QPainter &p, const QRect &rect)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect).adjusted(0, 0, -shadowRoom, -shadowRoom);
    const double radius = PeloraHStack::cornerRadius;
    // A soft shadow of opacity 0.4, offset (3, 3): three layers, each a step
    // smaller, stand in for the blur (darkest in the middle).
    p.setPen(Qt::NoPen);
    // Each layer has alpha 255 × 0.4 / 3 = 34. Where all three overlap, in the middle, they add up
    // to about 0.35 opacity.
    p.setBrush(QColor(0, 0, 0, static_cast<int>(255 * 0.4 / 3)));
    const QRectF shadow = box.translated(shadowRoom, shadowRoom);
    for (int step = 0; step < 3; ++step)
        p.drawRoundedRect(shadow.adjusted(step, step, -step, -step), radius, radius);
    const double inset = PeloraHStack::borderWidth / 2;
    p.setPen(QPen(PeloraHStack::borderColor(), PeloraHStack::borderWidth));
    p.setBrush(Qt::white);
    p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius, radius);
    // The save and restore pair lets a text input call paintBox with its own painter without
    // keeping these pen and brush changes.
    p.restore();
}
