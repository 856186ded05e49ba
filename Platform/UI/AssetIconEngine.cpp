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

QPixmap AssetIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale)
{
    scale = std::max<qreal>(1.0, scale);
    const QSize pixels(static_cast<int>(std::ceil(size.width() * scale)),
                       static_cast<int>(std::ceil(size.height() * scale)));
    QImage image = ImageAssets::imageAtPixelSize(m_name, pixels);
    if (image.isNull())
        return {};
    if (m_tint.isValid())
        image = ImageAssets::tinted(image, m_tint);
    QPixmap out = QPixmap::fromImage(image);
    if (mode == QIcon::Disabled) {
        if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QApplication::palette();
            out = app->style()->generatedIconPixmap(QIcon::Disabled, out, &option);
        }
    }
    out.setDevicePixelRatio(scale);
    return out;
}

QPixmap AssetIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    // Asked in device pixels.
    QPixmap out = scaledPixmap(size, mode, state, 1.0);
    out.setDevicePixelRatio(1.0);
    return out;
}

void AssetIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Also scaled by the painter's own transform (a shrinking button).
    const qreal scale = ratio * std::max<qreal>(1.0, std::hypot(painter->transform().m11(), painter->transform().m12()));
    const QPixmap drawn = scaledPixmap(rect.size(), mode, state, scale);
    if (!drawn.isNull())
        painter->drawPixmap(rect, drawn);
}

QSize AssetIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    return size;
}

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
    return !ImageAssets::exists(m_name);
}
