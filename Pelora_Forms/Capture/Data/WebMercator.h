#pragma once

#include "CoordinateRegion.h"

#include <QGeoCoordinate>
#include <QPointF>
#include <QSizeF>

// The flat map of web map tiles: the world as a square of tileSize << zoom
// pixels, north up, x growing east and y growing south.
class WebMercator {
public:
    WebMercator() = delete;

    static constexpr double tileSize = 256;
    static constexpr double minimumZoom = 0;
    static constexpr double maximumZoom = 19;

    static double worldSize(double zoom);
    // Where coordinate lies on the map at zoom, in pixels.
    static QPointF project(const QGeoCoordinate &coordinate, double zoom);
    static QGeoCoordinate unproject(const QPointF &point, double zoom);
    // The largest zoom at which region fits into a view of size viewSize.
    static double zoomFitting(const CoordinateRegion &region, const QSizeF &viewSize);
};
