#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>

// The app's named images (":/images/<name>.svg" or ".png" in the bundle).
class ImageAssets {
public:
    // The image drawn at size (device-independent pixels); null when missing.
    static QImage image(const QString &name, const QSize &size = QSize(64, 64));
    static bool exists(const QString &name);
    // A copy where every drawn pixel takes color (its alpha kept).
    static QImage tinted(const QImage &image, const QColor &color);
    static QIcon icon(const QString &name, const QSize &size = QSize(64, 64));
    static QIcon tintedIcon(const QString &name, const QColor &color, const QSize &size = QSize(64, 64));
};
