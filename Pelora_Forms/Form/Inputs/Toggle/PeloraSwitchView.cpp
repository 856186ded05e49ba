/*
 * Draws a checkable button as an on/off switch. Qt keeps the checked state, and clicked forwards
 * each change the person makes to selectedCallBack. The focus handlers record whether the focus
 * came from Tab, so that the paint step draws a focus ring only in that case.
 */
#include "PeloraSwitchView.h"

#include "Color.h"

#include <QFocusEvent>
#include <QPainter>

PeloraSwitchView::PeloraSwitchView(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("peloraSwitch"));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // clicked, unlike toggled, comes only from the person.
    connect(this, &QAbstractButton::clicked, this, &PeloraSwitchView::stateChanged);
}

QColor PeloraSwitchView::onTintColor()
{
    return Color::green();
}

QSize PeloraSwitchView::sizeHint() const
{
    return QSize(51, 31);
}

void PeloraSwitchView::stateChanged(bool on)
{
    if (selectedCallBack)
        selectedCallBack(on);
}

void PeloraSwitchView::focusInEvent(QFocusEvent *event)
{
    // Only Tab and Backtab count, so a mouse click that takes the focus shows no ring.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void PeloraSwitchView::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

void PeloraSwitchView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The track keeps the hint size of 51 by 31, centred in whatever size the widget is given. The
    // knob is 27 across (31 minus 4) and sits 2 in from whichever end of the track matches the
    // state.
    const QSizeF size = sizeHint();
    const QRectF track(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    const double radius = track.height() / 2;
    const bool on = isChecked();
    p.setPen(on ? Qt::NoPen : QPen(QColor(0, 0, 0, 40), 1.5));
    p.setBrush(on ? onTintColor() : QColor(233, 233, 234));
    // The track is inset by half the 1.5 pen so the outline stays inside the track.
    p.drawRoundedRect(track.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    const double knob = track.height() - 4;
    const QRectF knobRect(on ? track.right() - 2 - knob : track.left() + 2, track.top() + 2, knob, knob);
    p.setPen(QPen(QColor(0, 0, 0, 30), 0.5));
    p.setBrush(Qt::white);
    p.drawEllipse(knobRect);
    if (m_keyboardFocus && hasFocus()) {
        p.setPen(QPen(QColor(18, 26, 140, 170), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    }
}
