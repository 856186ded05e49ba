/*
 * Converts between a region's centre-and-span form, distances in metres, and map rectangles.
 * around turns metres into degrees, widening the longitude span by the cosine of the latitude.
 * rectangle clamps latitude to the poles and wraps edges past ±180, so a region across the
 * antimeridian gets a left edge east of its right edge.
 */
#include "CoordinateRegion.h"

#include <algorithm>
#include <cmath>

namespace {

// The latitude where a square web map ends.
constexpr double mapEdgeLatitude = 85.0511287798;
// Metres in one degree of latitude (and of longitude on the equator).
constexpr double metersPerDegree = 111319.49079327357;

} // namespace

CoordinateRegion CoordinateRegion::world()
{
    return {QGeoCoordinate(0, 0), 2 * mapEdgeLatitude, 360};
}

CoordinateRegion CoordinateRegion::around(const QGeoCoordinate &center, double northSouthMeters,
                                          double eastWestMeters)
{
    const double latitudeDelta = northSouthMeters / metersPerDegree;
    // The 1e-6 floor keeps the division finite at the poles, where the cosine is 0. At latitude 60
    // the cosine is 0.5, so 1000 m spans about 0.018 degrees of longitude.
    const double cosine = std::max(1e-6, std::cos(center.latitude() * M_PI / 180.0));
    const double longitudeDelta = std::min(360.0, eastWestMeters / (metersPerDegree * cosine));
    return {center, latitudeDelta, longitudeDelta};
}

CoordinateRegion CoordinateRegion::covering(const QGeoRectangle &rectangle)
{
    // An invalid rectangle gives the default region: an invalid centre and zero spans.
    if (!rectangle.isValid())
        return {};
    return {rectangle.center(), rectangle.height(), rectangle.width()};
}

CoordinateRegion CoordinateRegion::centeredOn(const QGeoCoordinate &newCenter) const
{
    return {newCenter, latitudeDelta, longitudeDelta};
}

QGeoRectangle CoordinateRegion::rectangle() const
{
    const double top = std::min(90.0, center.latitude() + latitudeDelta / 2);
    const double bottom = std::max(-90.0, center.latitude() - latitudeDelta / 2);
    if (longitudeDelta >= 360)
        return QGeoRectangle(QGeoCoordinate(top, -180), QGeoCoordinate(bottom, 180));
    double left = center.longitude() - longitudeDelta / 2;
    double right = center.longitude() + longitudeDelta / 2;
    // For example, centre 170 with a span of 30 gives a right edge of 185, which wraps to -175.
    if (left < -180)
        left += 360;
    if (right > 180)
        right -= 360;
    return QGeoRectangle(QGeoCoordinate(top, left), QGeoCoordinate(bottom, right));
}

bool CoordinateRegion::isWorld() const
{
    return longitudeDelta >= 360 && latitudeDelta >= 2 * mapEdgeLatitude;
}
