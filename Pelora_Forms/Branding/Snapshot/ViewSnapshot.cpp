/*
 * Renders a widget off screen into a fixed-size transparent image at the primary screen's pixel
 * ratio.
 */
#include "ViewSnapshot.h"

#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QImage ViewSnapshot::snapshot(QWidget &view)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal scale = std::max<qreal>(1.0, screen ? screen->devicePixelRatio() : 1.0);
    // The view is never shown; its layout still needs the size and a pass.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(size());
    view.ensurePolished();
    if (view.layout())
        view.layout()->activate();
    // The image is sized in pixels but painted in points: at ratio 2 it is 700 x 360 pixels while
    // the painter works in 350 x 180.
    QImage image(size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.render(&painter, QPoint(), QRegion(QRect(QPoint(), size())), QWidget::DrawChildren);
    painter.end();
    return image;
}
