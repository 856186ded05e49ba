/*
 * Finds a named image in the resource bundle and renders it at a given pixel size: vector images
 * are drawn into a transparent ARGB image, and bitmaps are scaled smoothly. The other helpers
 * build on imageAtPixelSize. They tint with a source-in fill, size pixmaps for the device pixel
 * ratio, or collect window icon sizes; for icons they hand the name to AssetIconEngine.
 */
#include "ImageAssets.h"

#include "AssetIconEngine.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace {
QString pathOf(const QString &name)
{
    // Endings are tried in this order, so an SVG wins over a PNG or JPG of the same name; when
    // none is found the path is empty.
    for (const char *ext : {".svg", ".png", ".jpg"}) {
        const QString path = QStringLiteral(":/images/") + name + QLatin1String(ext);
        if (QFile::exists(path))
            return path;
    }
    return {};
}
} // namespace

bool ImageAssets::exists(const QString &name)
{
    return !pathOf(name).isEmpty();
}

QImage ImageAssets::image(const QString &name, const QSize &size)
{
    return imageAtPixelSize(name, size);
}

QImage ImageAssets::imageAtPixelSize(const QString &name, const QSize &pixels)
{
    const QString path = pathOf(name);
    if (path.isEmpty() || pixels.isEmpty())
        return {};
    if (path.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid())
            return {};
        QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter p(&out);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p);
        return out;
    }
    QImage img(path);
    // The aspect ratio is kept, so a non-square bitmap comes out smaller than pixels on one side.
    return img.isNull() ? img : img.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage ImageAssets::tinted(const QImage &image, const QColor &color)
{
    if (image.isNull())
        return image;
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    // Source-in keeps each pixel's alpha and replaces its colour, so transparent areas stay
    // transparent.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    return out;
}

QIcon ImageAssets::icon(const QString &name, const QSize &size)
{
    return exists(name) ? QIcon(new AssetIconEngine(name, QColor(), size)) : QIcon();
}

QIcon ImageAssets::tintedIcon(const QString &name, const QColor &color, const QSize &size)
{
    return exists(name) ? QIcon(new AssetIconEngine(name, color, size)) : QIcon();
}

QPixmap ImageAssets::pixmap(const QString &name, const QSize &size, const QColor &color)
{
    const qreal ratio = std::max<qreal>(1.0, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    // Sizes are rounded up: 25 units at ratio 1.25 need 32 pixels, not 31.
    const QSize pixels(static_cast<int>(std::ceil(size.width() * ratio)),
                       static_cast<int>(std::ceil(size.height() * ratio)));
    QImage img = imageAtPixelSize(name, pixels);
    if (img.isNull())
        return {};
    if (color.isValid())
        img = tinted(img, color);
    QPixmap out = QPixmap::fromImage(img);
    out.setDevicePixelRatio(ratio);
    return out;
}

QIcon ImageAssets::windowIcon(const QString &name)
{
    QIcon out;
    // Sizes that fail to render are left out rather than added as empty pixmaps.
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage img = imageAtPixelSize(name, QSize(side, side));
        if (!img.isNull())
            out.addPixmap(QPixmap::fromImage(img));
    }
    return out;
}
