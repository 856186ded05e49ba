/*
 * Dims its whole area with black at 70% opacity and keeps a large, black, animating activity
 * indicator centred over it. viewDidLoad starts and centres the indicator, and every resize
 * centres it again.
 */
#include "SpinnerViewController.h"

#include "ActivityIndicatorView.h"

#include <QPainter>

SpinnerViewController::SpinnerViewController(QWidget *parent)
    : ViewController(parent), m_spinner(new ActivityIndicatorView(ActivityIndicatorView::Style::Large, this))
{
    setObjectName(QStringLiteral("spinner"));
}

void SpinnerViewController::viewDidLoad()
{
    m_spinner->setColor(Qt::black);
    m_spinner->startAnimating();
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void SpinnerViewController::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The alpha is 0.7 × 255 = 178.5, which the cast truncates to 178.
    p.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(0.7 * 255)));
}

void SpinnerViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // The size at viewDidLoad may not be final, so the indicator is centred again on each resize.
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}
