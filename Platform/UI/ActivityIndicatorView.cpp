/*
 * Draws a busy spinner of twelve spokes whose opacity fades around the circle. A timer owned by
 * the widget advances the step every 80 ms and repaints, so the fade appears to turn. Starting
 * shows the widget, stopping hides it, and isAnimating reports whether that timer runs.
 */
#include "ActivityIndicatorView.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int spokes = 12;
}

ActivityIndicatorView::ActivityIndicatorView(Style style, QWidget *parent)
    : QWidget(parent), m_style(style), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("activityIndicator"));
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokes;
        update();
    });
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize ActivityIndicatorView::sizeHint() const
{
    return m_style == Style::Large ? QSize(37, 37) : QSize(20, 20);
}

void ActivityIndicatorView::startAnimating()
{
    m_timer->start();
    show();
}

void ActivityIndicatorView::stopAnimating()
{
    m_timer->stop();
    hide();
}

bool ActivityIndicatorView::isAnimating() const
{
    return m_timer->isActive();
}

void ActivityIndicatorView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ActivityIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const double radius = std::min(width(), height()) / 2.0;
    QPen pen;
    pen.setCapStyle(Qt::RoundCap);
    pen.setWidthF(radius / 5.0);
    for (int i = 0; i < spokes; ++i) {
        QColor c = m_color;
        // Fade by distance from the step: with m_step 0, spoke 0 gets alpha 0.15 and spoke 11
        // about 0.93. Each tick moves the faintest spoke on by one place.
        c.setAlphaF(0.15 + 0.85 * ((i + spokes - m_step) % spokes) / double(spokes));
        pen.setColor(c);
        p.setPen(pen);
        p.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
        p.rotate(360.0 / spokes);
    }
}
