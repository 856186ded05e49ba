/*
 * Makes an annotation from its position alone; its title and web address start empty.
 */
#include "PlaceAnnotation.h"

PlaceAnnotation::PlaceAnnotation(const QGeoCoordinate &coordinate) : m_coordinate(coordinate) {}
