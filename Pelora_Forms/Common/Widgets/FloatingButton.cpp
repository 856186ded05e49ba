/*
 * Draws and drives the floating add button: applyLook sets the tinted plus icon and a drop shadow,
 * paintEvent draws a white rounded body with a blue ring scaled by m_scale, and each click starts
 * a short shrink animation whose end step restores the scale and calls buttonPressedAction. pinTo
 * places it on a screen's content, and removeFromSuperview takes it off and deletes it later.
 */
#include "FloatingButton.h"

#include "Color.h"
#include "Constants.h"
#include "ImageAssets.h"
#include "ViewAnimator.h"
#include "ViewController.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPointer>

#include <cmath>

FloatingButton::FloatingButton(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("floatingButton"));
    // It shows only a plus: say what it does.
    setAccessibleName(QStringLiteral("Add"));
    // Hints ("Tap '+' to …") show above it, not over it.
    setProperty("keepClearOfToasts", true);
    setCursor(Qt::PointingHandCursor);
    applyLook();
    connect(this, &QAbstractButton::clicked, this, &FloatingButton::animateOnTap);
}

void FloatingButton::applyLook()
{
    setIcon(ImageAssets::tintedIcon(Constants::FloatingButton::plusImage(), appBlueColor()));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setOffset(0.5, 4);
    shadow->setBlurRadius(5);
    setGraphicsEffect(shadow);
}

void FloatingButton::animateOnTap()
{
    // The button can be deleted while the animation runs, so both steps check this guarded pointer
    // first.
    QPointer<FloatingButton> self = this;
    ViewAnimator::animate(
        this, QStringLiteral("tap"), 0.1,
        [self](double t) {
            if (self) {
                // At t = 0.5 the scale is 1 - 0.05 = 0.95; paintEvent applies it about the centre.
                self->m_scale = 1.0 - 0.1 * t;
                self->update();
            }
        },
        // Finished or cut short, the end step is the same.
        [self](bool) {
            if (!self)
                return;
            self->m_scale = 1.0;
            self->update();
            if (self->buttonPressedAction)
                self->buttonPressedAction();
        });
}

void FloatingButton::pinTo(ViewController *screen)
{
    if (!screen)
        return;
    using FB = Constants::FloatingButton;
    setParent(screen);
    // The offset constants are negated and rounded to whole pixels to become the right and bottom
    // margins.
    const int trailing = static_cast<int>(std::lround(-FB::trailingOffset()));
    const int bottom = static_cast<int>(std::lround(-FB::bottomOffset()));
    screen->pinToContent(this, QMargins(0, 0, trailing, bottom),
                         QSize(static_cast<int>(FB::width()), static_cast<int>(FB::height())),
                         Qt::AlignRight | Qt::AlignBottom);
    show();
    raise();
}

void FloatingButton::removeFromSuperview()
{
    hide();
    setParent(nullptr);
    // Deletion waits for the event loop, so the object outlives the handler that called this.
    deleteLater();
}

void FloatingButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(m_scale, m_scale);
    // One pixel under half the shorter side keeps the 2-pixel pen inside the widget: at 70 x 70
    // the radius is 34 and the ring reaches 35.
    const double radius = std::min(width(), height()) / 2.0 - 1.0;
    // A corner radius not smaller than the radius makes the body a circle.
    const double corner = std::min(radius, Constants::FloatingButton::cornerRadius());
    const QRectF body(-radius, -radius, 2 * radius, 2 * radius);
    p.setPen(QPen(appBlueColor(), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(body, corner, corner);
    const double side = radius * 0.9;
    if (!icon().isNull()) {
        icon().paint(&p, QRectF(-side / 2, -side / 2, side, side).toRect(), Qt::AlignCenter);
        return;
    }
    // A button given a title instead of its image ("Reset").
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(appBlueColor());
    p.drawText(body.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextWordWrap, text());
}
