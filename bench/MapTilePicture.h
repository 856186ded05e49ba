#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

// One 256 px map tile, pale with a few roads, as PNG: every tile the map
// benchmarks' loopback tile service hands out.
inline QByteArray tilePicture()
{
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(QColor(238, 240, 230));
    QPainter p(&tile);
    p.setPen(QColor(200, 205, 185));
    for (int i = 0; i < 256; i += 32)
        p.drawLine(0, i, 255, i + 40);
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    return png;
}
