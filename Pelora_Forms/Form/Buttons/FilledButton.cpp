#include "FilledButton.h"

#include "Color.h"

#include <QPainter>
#include <QPainterPath>

FilledButton::FilledButton(const QString &titleText, const QRect &frame, QWidget *parent)
    : QAbstractButton(parent), m_normalBgColor(appBlueColor()), m_titleText(titleText)
{
    setGeometry(frame);
    setCursor(Qt::PointingHandCursor);
}

void FilledButton::setNormalBgColor(const QColor &color)
{
    m_normalBgColor = color;
}

void FilledButton::setCornerRadiusValue(double radius)
{
    m_cornerRadiusValue = radius;
    setLayerCornerRadius(radius);
}

void FilledButton::setTitleText(const QString &title)
{
    m_titleText = title;
    setAccessibleName(title);
    setText(title);
}

void FilledButton::setLayerCornerRadius(double radius)
{
    m_layerCornerRadius = radius;
    update();
}

void FilledButton::applyStyle()
{
    setAccessibleName(m_titleText);
    setText(m_titleText);
    setFont(titleFont());
    // Styling may run again; the tap stays connected once.
    connect(this, &QAbstractButton::clicked, this, &FilledButton::tapped, Qt::UniqueConnection);
    m_normalFill = m_normalBgColor;
    m_pressedFill = m_normalBgColor;
    m_pressedFill.setAlphaF(1.0);
    setLayerCornerRadius(10.0);
}

void FilledButton::tapped()
{
    animateOnTap();
}

void FilledButton::setScale(double scale)
{
    m_scale = scale;
    update();
}

QSize FilledButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()) + 32, std::max(44, metrics.height() + 16));
}

void FilledButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(m_scale, m_scale);
    p.translate(-width() / 2.0, -height() / 2.0);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_layerCornerRadius, m_layerCornerRadius);
    p.setClipPath(shape);
    p.fillRect(rect(), isDown() ? m_pressedFill : m_normalFill);
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}
