/*
 * Draws the keyboard focus frame as a child widget laid over its target. It takes the target's
 * rectangle, stays above the target's other children, and paints two rounded lines whose tones
 * swap when standsOnDark finds a dark background. The event filter on the target keeps size and
 * stacking right as the target resizes or gains children. The static paint lets other widgets draw
 * the same frame themselves.
 */
#include "FocusRing.h"

#include <QEvent>
#include <QPainter>

FocusRing::FocusRing(QWidget *target) : QWidget(target), m_target(target)
{
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // Nothing for a screen reader to read: the control itself is announced.
    setAccessibleName(QString());
    target->installEventFilter(this);
    follow();
    show();
}

void FocusRing::follow()
{
    // The target is held by a QPointer, so once the target is deleted this does nothing.
    if (!m_target)
        return;
    setGeometry(m_target->rect());
    raise();
}

QColor FocusRing::outerColor()
{
    // Dark blue: about 9:1 against white, over 3:1 against the tint.
    return QColor(0, 56, 150);
}

QColor FocusRing::innerColor()
{
    return Qt::white;
}

bool FocusRing::standsOnDark(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (!w->autoFillBackground())
            continue;
        // Darker than this, a white line reads better than a dark one.
        return w->palette().color(w->backgroundRole()).lightnessF() < 0.35;
    }
    return false;
}

QColor FocusRing::outer() const
{
    return standsOnDark(m_target) ? innerColor() : outerColor();
}

QColor FocusRing::inner() const
{
    return standsOnDark(m_target) ? outerColor() : innerColor();
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), standsOnDark(m_target));
}

void FocusRing::paint(QPainter &painter, const QRectF &area, bool onDark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The wide line is stroked 1.5 inside the edge so it lies wholly within area; the thin one is
    // centred at 3.5, just inside it.
    const qreal half = outerWidth / 2.0;
    painter.setPen(QPen(onDark ? innerColor() : outerColor(), outerWidth));
    painter.drawRoundedRect(area.adjusted(half, half, -half, -half), 6, 6);
    const qreal in = outerWidth + innerWidth / 2.0;
    painter.setPen(QPen(onDark ? outerColor() : innerColor(), innerWidth));
    painter.drawRoundedRect(area.adjusted(in, in, -in, -in), 4, 4);
    painter.restore();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Resize:
            follow();
            break;
        case QEvent::ChildAdded:
        case QEvent::LayoutRequest:
            // Children added later would cover the ring.
            raise();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
