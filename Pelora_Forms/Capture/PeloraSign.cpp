/*
 * Signature pad: a Canvas bound to the row's input template, at least half the app's default
 * window height tall. It paints a rounded white box with a border and a soft shadow beneath the
 * canvas's own drawing.
 */
#include "PeloraSign.h"

#include "AppWindow.h"
#include "PeloraHStack.h"
#include "ViewController.h"

#include <QPainter>

PeloraSign::PeloraSign(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent) : Canvas(parent)
{
    setObjectName(QStringLiteral("peloraSign"));
    setInputTemplate(std::move(inputTemplate));
    setMinimumHeight(minimumPadHeight());
    setMinimumWidth(60);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setAccessibleName(tr("Signature pad"));
}

int PeloraSign::minimumPadHeight()
{
    // Half the screen of the phone-sized window the app is laid out for.
    return AppWindow::defaultHeight / 2;
}

void PeloraSign::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The box leaves shadowRoom (3) at its right and bottom, so the shifted shadow stays
        // inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0, 0, -shadowRoom, -shadowRoom);
        const double radius = PeloraHStack::cornerRadius;
        // Shadow of opacity 0.4 at (3, 3): three shrinking layers stand in
        // for the blur.
        p.setPen(Qt::NoPen);
        // Each of the three layers has alpha int(255 * 0.4 / 3) = 34. Where all three overlap they
        // build to roughly 0.35, thinning toward the edges.
        p.setBrush(QColor(0, 0, 0, static_cast<int>(255 * 0.4 / 3)));
        const QRectF shadow = box.translated(shadowRoom, shadowRoom);
        for (int step = 0; step < 3; ++step)
            p.drawRoundedRect(shadow.adjusted(step, step, -step, -step), radius, radius);
        // The box is inset by half the border width, so the whole stroke falls inside it.
        const double inset = PeloraHStack::borderWidth / 2;
        p.setPen(QPen(PeloraHStack::borderColor(), PeloraHStack::borderWidth));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius, radius);
    }
    // Called after the inner scope, so the QPainter has ended before the canvas draws strokes on
    // top.
    Canvas::paintEvent(event);
}
