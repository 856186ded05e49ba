#pragma once

#include <QGeoCoordinate>
#include <QGeoRectangle>

// A part of the map: a centre and how many degrees of latitude and longitude
// it spans. Searches are asked for within one, and the map shows one.
struct CoordinateRegion {
    QGeoCoordinate center;
    double latitudeDelta = 0;
    double longitudeDelta = 0;

    // The whole world as a flat map shows it (the poles beyond its edge).
    static CoordinateRegion world();
    // The region centred on center spanning the given distances, in metres.
    static CoordinateRegion around(const QGeoCoordinate &center, double northSouthMeters, double eastWestMeters);
    // The region a rectangle covers; none when the rectangle is not valid.
    static CoordinateRegion covering(const QGeoRectangle &rectangle);

    // The region with a new centre and the same span.
    CoordinateRegion centeredOn(const QGeoCoordinate &newCenter) const;
    // Its edges, kept on the map.
    QGeoRectangle rectangle() const;
    bool isWorld() const;

    friend bool operator==(const CoordinateRegion &a, const CoordinateRegion &b)
    {
        return a.center == b.center && a.latitudeDelta == b.latitudeDelta && a.longitudeDelta == b.longitudeDelta;
    }
};
