/*
 * A QIconEngine that draws a named image through ImageAssets at exactly the pixel size asked for,
 * tints it when a tint is set, and for Disabled mode lets the application style grey it. paint,
 * pixmap and scaledPixmap all go through render; they differ only in how they work out the pixel
 * size and the device pixel ratio.
 */
#include "AssetIconEngine.h"

#include "ImageAssets.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

AssetIconEngine::AssetIconEngine(const QString &name, const QColor &tint, const QSize &size)
    : m_name(name), m_tint(tint), m_size(size)
{
}

QPixmap AssetIconEngine::render(const QSize &pixels, QIcon::Mode mode) const
{
    QImage image = ImageAssets::imageAtPixelSize(m_name, pixels);
    // An unknown name or a failed load gives a null pixmap, and paint then draws nothing.
    if (image.isNull())
        return {};
    if (m_tint.isValid())
        image = ImageAssets::tinted(image, m_tint);
    QPixmap out = QPixmap::fromImage(image);
    if (mode == QIcon::Disabled) {
        // Only a QApplication has a style, so under a plain QCoreApplication a disabled icon stays
        // as drawn.
        if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QApplication::palette();
            out = app->style()->generatedIconPixmap(QIcon::Disabled, out, &option);
        }
    }
    return out;
}

QPixmap AssetIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale)
{
    // QIcon asks in device pixels already, with the ratio they are for.
    QPixmap out = render(size, mode);
    // The ratio never goes below 1.
    out.setDevicePixelRatio(std::max<qreal>(1.0, scale));
    return out;
}

QPixmap AssetIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State)
{
    return render(size, mode);
}

void AssetIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Also scaled by the painter's own transform (a growing button).
    const qreal scale =
        std::max<qreal>(1.0, ratio * std::hypot(painter->transform().m11(), painter->transform().m12()));
    QPixmap drawn = render(
        QSize(static_cast<int>(std::ceil(rect.width() * scale)), static_cast<int>(std::ceil(rect.height() * scale))),
        mode);
    if (drawn.isNull())
        return;
    drawn.setDevicePixelRatio(scale);
    painter->drawPixmap(rect, drawn);
}

QSize AssetIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    return size;
}

// One nominal size is reported, whatever the mode or state.
QList<QSize> AssetIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    return {m_size};
}

QIconEngine *AssetIconEngine::clone() const
{
    return new AssetIconEngine(m_name, m_tint, m_size);
}

QString AssetIconEngine::key() const
{
    return QStringLiteral("AssetIconEngine");
}

bool AssetIconEngine::isNull()
{
    // Null means only that no image exists under the name.
    return !ImageAssets::exists(m_name);
}
