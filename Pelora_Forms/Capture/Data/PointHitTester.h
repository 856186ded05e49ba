#pragma once

#include <QPointF>
#include <QSizeF>
#include <QVector3D>

#include <functional>
#include <memory>
#include <optional>

// Finds the point in the world, in metres, behind a spot of the camera
// picture, as augmented-reality tracking does. The measuring screen makes
// one for each session with make(); the desktop has no tracking, so its
// tester finds no point. Tests install a maker of their own with setMaker()
// (null goes back).
class PointHitTester {
public:
    virtual ~PointHitTester();

    // The world point behind spot, in a picture of size view; none when
    // tracking found no surface there.
    virtual std::optional<QVector3D> hitTest(const QPointF &spot, const QSizeF &view) = 0;

    static std::unique_ptr<PointHitTester> make();
    static void setMaker(std::function<std::unique_ptr<PointHitTester>()> maker);
};
