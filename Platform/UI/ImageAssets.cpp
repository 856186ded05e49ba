#include "ImageAssets.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace {
QString pathOf(const QString &name)
{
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
    const QString path = pathOf(name);
    if (path.isEmpty())
        return {};
    if (path.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid())
            return {};
        QImage out(size, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter p(&out);
        renderer.render(&p);
        return out;
    }
    QImage img(path);
    return img.isNull() ? img : img.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage ImageAssets::tinted(const QImage &image, const QColor &color)
{
    if (image.isNull())
        return image;
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    return out;
}

QIcon ImageAssets::icon(const QString &name, const QSize &size)
{
    const QImage img = image(name, size);
    return img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img));
}

QIcon ImageAssets::tintedIcon(const QString &name, const QColor &color, const QSize &size)
{
    const QImage img = tinted(image(name, size), color);
    return img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img));
}
