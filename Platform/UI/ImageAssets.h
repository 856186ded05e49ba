#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

// The app's named images (":/images/<name>.svg" or ".png" in the bundle).
class ImageAssets {
public:
    // The image drawn at size (device-independent pixels, at ratio 1); null
    // when missing.
    static QImage image(const QString &name, const QSize &size = QSize(64, 64));
    // The image drawn with exactly these device pixels.
    static QImage imageAtPixelSize(const QString &name, const QSize &pixels);
    static bool exists(const QString &name);
    // A copy where every drawn pixel takes color (its alpha kept).
    static QImage tinted(const QImage &image, const QColor &color);
    // Icons drawn afresh at each size and pixel ratio they are shown at.
    static QIcon icon(const QString &name, const QSize &size = QSize(64, 64));
    static QIcon tintedIcon(const QString &name, const QColor &color, const QSize &size = QSize(64, 64));
    // A pixmap of size device-independent pixels, drawn at the highest pixel
    // ratio of the screens (sharp on a 2x screen); tinted when color is valid.
    static QPixmap pixmap(const QString &name, const QSize &size, const QColor &color = QColor());
    // The same sizes at which the desktop shows a window's icon.
    static QIcon windowIcon(const QString &name);
};
