/*
 * Encodes pictures as JPEG bytes for storing, and flattens transparent pictures onto white before
 * encoding.
 */
#include "JPEGRepresentation.h"

#include <QBuffer>
#include <QPainter>

std::optional<QByteArray> JPEGRepresentation::data(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Any failure, an empty encoding included, gives none rather than empty bytes.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPG", 100) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

QImage JPEGRepresentation::onWhite(const QImage &image)
{
    if (image.isNull())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    // With the same ratio on both images, drawImage covers the white canvas exactly.
    flat.setDevicePixelRatio(image.devicePixelRatio());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(QPoint(), image);
    return flat;
}
