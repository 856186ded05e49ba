#pragma once

#include <QPoint>
#include <QRect>

class QPainter;

// The soft shadow of the swatches, the stamp card and the text rows: the
// standard gray, radius 3, falling 1 point right and 3 points down. Drawn
// under a shape before it (a widget cannot paint outside itself, so each
// keeps room for it).
class GrayShadow {
public:
    GrayShadow() = delete;

    static constexpr int radius = 3;
    static constexpr QPoint offset() { return QPoint(1, 3); }

    // Layers that fade out from under the rectangle, rounded by cornerRadius.
    static void paint(QPainter &painter, const QRect &shape, double cornerRadius = 0);
};
