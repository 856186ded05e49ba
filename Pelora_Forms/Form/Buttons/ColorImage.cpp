/*
 * Makes a picture of one colour at the primary screen's pixel ratio. It refuses sizes that are
 * empty, invalid, not finite, or over 64 Mi pixels once scaled.
 */
#include "ColorImage.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>

std::optional<QImage> ColorImage::make(const QColor &color, const QSizeF &size)
{
    if (!size.isValid() || size.isEmpty() || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return std::nullopt;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double scale = screen ? screen->devicePixelRatio() : 1.0;
    // Sizes are rounded up: 1×1 points at a ratio of 1.5 become 2×2 pixels.
    const QSize pixels(static_cast<int>(std::ceil(size.width() * scale)),
                       static_cast<int>(std::ceil(size.height() * scale)));
    // Far beyond any screen: refuse rather than try to allocate it.
    if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > 64LL * 1024 * 1024)
        return std::nullopt;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    // The picture is cleared first, so the colour is drawn over nothing and a translucent one
    // keeps its alpha.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(image.rect(), color);
    p.end();
    image.setDevicePixelRatio(scale);
    return image;
}
