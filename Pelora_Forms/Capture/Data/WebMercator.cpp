/*
 * Converts between coordinates and pixels of the web-tile map, whose side doubles with each zoom
 * step, and finds the zoom at which a region fills a view. Latitudes are clamped to the square's
 * edge, so the poles project onto its top and bottom rows.
 */
#include "WebMercator.h"

#include <algorithm>
#include <cmath>

namespace {

// The latitude at which the projected y reaches 0 or the world size; beyond it the Mercator y runs
// off the square.
constexpr double edgeLatitude = 85.0511287798;

} // namespace

double WebMercator::worldSize(double zoom)
{
    // At zoom 0 the world is one 256-pixel tile; zoom 2 gives 1024.
    return tileSize * std::exp2(zoom);
}

QPointF WebMercator::project(const QGeoCoordinate &coordinate, double zoom)
{
    const double size = worldSize(zoom);
    const double latitude = std::clamp(coordinate.latitude(), -edgeLatitude, edgeLatitude) * M_PI / 180.0;
    const double x = (coordinate.longitude() + 180.0) / 360.0 * size;
    const double y = (1.0 - std::log(std::tan(latitude) + 1.0 / std::cos(latitude)) / M_PI) / 2.0 * size;
    return {x, y};
}

QGeoCoordinate WebMercator::unproject(const QPointF &point, double zoom)
{
    const double size = worldSize(zoom);
    double longitude = point.x() / size * 360.0 - 180.0;
    // Wraps longitude into [-180, 180): x = size, the east edge, gives 180, which wraps to -180.
    longitude = std::fmod(longitude + 540.0, 360.0) - 180.0;
    const double n = M_PI - 2.0 * M_PI * std::clamp(point.y(), 0.0, size) / size;
    const double latitude = 180.0 / M_PI * std::atan(std::sinh(n));
    return QGeoCoordinate(latitude, longitude);
}

double WebMercator::zoomFitting(const CoordinateRegion &region, const QSizeF &viewSize)
{
    if (!region.center.isValid() || viewSize.isEmpty())
        return minimumZoom;
    // The region is cut to the mappable latitudes before projecting, so a region reaching a pole
    // still has a finite height.
    const double north = std::min(edgeLatitude, region.center.latitude() + region.latitudeDelta / 2);
    const double south = std::max(-edgeLatitude, region.center.latitude() - region.latitudeDelta / 2);
    const QPointF top = project(QGeoCoordinate(north, 0), 0);
    const QPointF bottom = project(QGeoCoordinate(south, 0), 0);
    const double height = std::max(1e-9, bottom.y() - top.y());
    // Both sides are measured at zoom 0, and the 1e-9 floor keeps an empty region from dividing by
    // zero. For example, 90 degrees of longitude is 64 pixels, so a 512-wide view gives log2(8) =
    // 3.
    const double width = std::max(1e-9, std::min(360.0, region.longitudeDelta) / 360.0 * tileSize);
    // The smaller of the two zooms keeps both sides inside the view.
    const double zoom = std::min(std::log2(viewSize.width() / width), std::log2(viewSize.height() / height));
    return std::clamp(zoom, minimumZoom, maximumZoom);
}
