/*
 * Holds the shared painting and state of the app's filled buttons. applyStyle sets the title and
 * font, connects the click to tapped once, and builds the normal and pressed background pictures.
 * paintEvent scales the button about its centre, clips to the rounded corners, and draws the
 * background, a focus ring, then the icon and title centred. Subclasses give the title font and
 * what a tap does.
 */
#include "FilledButton.h"

#include "Color.h"
#include "ColorImage.h"

#include <QFocusEvent>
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
    // applyStyle sets the drawn radius back to 10 whenever it runs.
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
    m_normalBackground = ColorImage::make(m_normalBgColor);
    QColor opaque = m_normalBgColor;
    // With alpha forced to 1, a translucent colour shows opaque while held, and an opaque one
    // looks the same.
    opaque.setAlphaF(1.0);
    // The same look when pressed: the press feedback is the animation.
    m_pressedBackground = ColorImage::make(opaque);
    setLayerCornerRadius(10.0);
}

QColor FilledButton::backgroundColor(bool pressed) const
{
    const std::optional<QImage> &image = backgroundImage(pressed);
    // The first pixel is the colour, since the picture is one flat fill; with no picture, an
    // invalid colour is returned.
    return image ? image->pixelColor(0, 0) : QColor();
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

void FilledButton::focusInEvent(QFocusEvent *event)
{
    // Only Tab and Shift+Tab count; focus from a click or from code draws no ring.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void FilledButton::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

QSize FilledButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int iconWidth = icon().isNull() ? 0 : iconSize().width() + 6;
    // The width is the title, plus the icon and a 6 px gap when there is an icon, plus 16 px each
    // side; the height is at least 44.
    return QSize(metrics.horizontalAdvance(text()) + iconWidth + 32, std::max(44, metrics.height() + 16));
}

void FilledButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling is about the centre: at 0.9, a 100-wide button is drawn 5 px in from each side.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(m_scale, m_scale);
    p.translate(-width() / 2.0, -height() / 2.0);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_layerCornerRadius, m_layerCornerRadius);
    p.setClipPath(shape);
    if (const std::optional<QImage> &background = backgroundImage(isDown()))
        p.drawImage(QRectF(rect()), *background);
    if (m_keyboardFocus && hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 255, 190), 2));
        p.setBrush(Qt::NoBrush);
        // The ring sits 3 px inside, so its radius shrinks by 2 to follow the outer corner.
        const double r = std::max(0.0, m_layerCornerRadius - 2);
        p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), r, r);
    }
    p.setPen(Qt::white);
    p.setFont(font());
    const QFontMetrics metrics(font());
    QString title = text();
    const QSize iconArea = icon().isNull() ? QSize() : iconSize();
    const int gap = iconArea.isEmpty() || title.isEmpty() ? 0 : 6;
    // The title is elided to the width less 8 px each side, the icon and the gap.
    title = metrics.elidedText(title, Qt::ElideRight, std::max(0, width() - 16 - iconArea.width() - gap));
    const int contentWidth = iconArea.width() + gap + metrics.horizontalAdvance(title);
    const int left = (width() - contentWidth) / 2;
    if (!iconArea.isEmpty())
        icon().paint(&p, QRect(QPoint(left, (height() - iconArea.height()) / 2), iconArea));
    const QRect titleArea(left + iconArea.width() + gap, 0, width() - left - iconArea.width() - gap, height());
    p.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
}
