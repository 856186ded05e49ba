/*
 * Draws small line icons by name on a square canvas of ActionImages::side logical units, and
 * caches each image per name, colour and device pixel ratio. drawingNamed maps a name to its
 * drawing function. contains() reports whether a drawing exists. image() paints the drawing with
 * one shared round-capped pen, or returns a transparent image for an unknown name.
 */
#include "ActionImages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Tavrix {

namespace {

void drawTrash(QPainter &p)
{
    // Coordinates are logical units; the image's device pixel ratio scales them to pixels. The
    // drawing is a lid line, a handle above it, a tapered can and three ribs.
    p.drawLine(QPointF(7, 8.5), QPointF(23, 8.5));
    QPainterPath handle;
    handle.moveTo(12, 8.5);
    handle.lineTo(12.5, 5.5);
    handle.lineTo(17.5, 5.5);
    handle.lineTo(18, 8.5);
    p.drawPath(handle);
    QPainterPath can;
    can.moveTo(9, 9.5);
    can.lineTo(10.5, 25);
    can.lineTo(19.5, 25);
    can.lineTo(21, 9.5);
    p.drawPath(can);
    for (qreal x : {13.0, 15.0, 17.0})
        p.drawLine(QPointF(x, 13), QPointF(x, 21.5));
}

void drawCopy(QPainter &p)
{
    const QRectF front(6, 10, 13, 15);
    QPainterPath back;
    back.addRoundedRect(QRectF(11, 5, 13, 15), 2, 2);
    QPainterPath hidden;
    // Widened by one unit each way, so the back sheet's stroke stops short of the front sheet's
    // outline and leaves a gap.
    hidden.addRect(front.adjusted(-1, -1, 1, 1));
    // Only the part of the back sheet that the front one does not cover.
    p.save();
    QPainterPath visible;
    visible.addRect(QRectF(0, 0, ActionImages::side, ActionImages::side));
    p.setClipPath(visible.subtracted(hidden));
    p.drawPath(back);
    // The clip is restored before the front sheet is drawn, so the front sheet is stroked whole.
    p.restore();
    p.drawRoundedRect(front, 2, 2);
}

void drawEmail(QPainter &p)
{
    p.drawRoundedRect(QRectF(5, 8, 20, 14), 2, 2);
    QPainterPath flap;
    flap.moveTo(5.5, 9);
    flap.lineTo(15, 16);
    flap.lineTo(24.5, 9);
    p.drawPath(flap);
}

void drawEdit(QPainter &p)
{
    // A pencil along the diagonal, tip at the lower left, over a base line.
    p.save();
    // Rotating by -45 degrees about this point turns the body's local x axis toward the upper
    // right, so the tip at negative x points to the lower left.
    p.translate(14.5, 14);
    p.rotate(-45);
    p.drawRect(QRectF(-6, -2.5, 14, 5));
    p.drawLine(QPointF(5, -2.5), QPointF(5, 2.5));
    QPainterPath tip;
    tip.moveTo(-6, -2.5);
    tip.lineTo(-10.5, 0);
    tip.lineTo(-6, 2.5);
    p.drawPath(tip);
    p.restore();
    p.drawLine(QPointF(6, 25), QPointF(24, 25));
}

void drawMore(QPainter &p)
{
    p.drawEllipse(QPointF(15, 15), 11, 11);
    p.save();
    // The dots are filled with the pen's colour and drawn without an outline, so the stroke width
    // does not add to their size.
    p.setBrush(p.pen().color());
    p.setPen(Qt::NoPen);
    for (qreal x : {9.5, 15.0, 20.5})
        p.drawEllipse(QPointF(x, 15), 1.9, 1.9);
    p.restore();
}

using Drawing = void (*)(QPainter &);

Drawing drawingNamed(const QString &name)
{
    if (name == QLatin1String("trash"))
        return drawTrash;
    if (name == QLatin1String("copy"))
        return drawCopy;
    if (name == QLatin1String("email"))
        return drawEmail;
    if (name == QLatin1String("edit"))
        return drawEdit;
    if (name == QLatin1String("more"))
        return drawMore;
    return nullptr;
}

} // namespace

bool ActionImages::contains(const QString &name)
{
    return drawingNamed(name) != nullptr;
}

QImage ActionImages::image(const QString &name, const QColor &colour, qreal devicePixelRatio)
{
    // Every swipe and menu asks again; the drawings never change.
    static QHash<QString, QImage> made;
    // The key holds all three inputs that change the pixels, so one name in two colours gets two
    // entries; unknown names are cached too, as blank images.
    const QString key = QStringLiteral("%1/%2/%3").arg(name).arg(colour.rgba()).arg(devicePixelRatio);
    const auto found = made.constFind(key);
    if (found != made.constEnd())
        return *found;
    // Rounded up so the canvas covers side logical units whole; e.g. side 25 at ratio 1.5 gives
    // ceil(37.5) = 38 pixels.
    const int pixels = static_cast<int>(std::ceil(side * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, painting in logical units fills the larger pixel grid, and the image
    // reports its logical size to whatever draws it.
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    if (Drawing draw = drawingNamed(name)) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(colour, 1.8);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        draw(painter);
    }
    // Entries stay for the rest of the program; QImage shares its data, so the returned image and
    // the cached one hold the same pixels.
    made.insert(key, image);
    return image;
}

} // namespace Tavrix
