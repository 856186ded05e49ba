/*
 * Scales a picture to fit a box with its aspect ratio kept. It does this by painting the picture
 * onto a new transparent image of the fitted pixel size.
 */
#include "ImageScaling.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QImage ImageScaling::scaledToFit(const QImage &picture, double width, double height)
{
    if (picture.isNull())
        return QImage();
    // Sizes in points: a picture drawn for a 2x screen counts half its pixels.
    const double ratio = picture.devicePixelRatio() > 0 ? picture.devicePixelRatio() : 1.0;
    const double pictureWidth = picture.width() / ratio;
    const double pictureHeight = picture.height() / ratio;
    // The smaller ratio wins. For example, a 200x100-point picture in a 60x400 box gives min(0.3,
    // 4) = 0.3, so the result is 60x30.
    const double factor = std::min(width / pictureWidth, height / pictureHeight);
    const int newWidth = static_cast<int>(std::lround(pictureWidth * factor));
    const int newHeight = static_cast<int>(std::lround(pictureHeight * factor));
    if (!(factor > 0) || newWidth <= 0 || newHeight <= 0)
        return QImage();

    QImage scaled(newWidth, newHeight, QImage::Format_ARGB32_Premultiplied);
    scaled.setDevicePixelRatio(1.0);
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QImage source = picture;
    // The ratio is reset to 1 so that drawImage spreads all source pixels over the target
    // rectangle.
    source.setDevicePixelRatio(1.0);
    painter.drawImage(QRectF(0, 0, newWidth, newHeight), source);
    return scaled;
}
