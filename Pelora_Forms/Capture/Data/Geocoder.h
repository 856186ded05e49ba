#pragma once

#include "Cancellable.h"
#include "Placemark.h"
#include "PlaceSearchError.h"

#include <QGeoCoordinate>
#include <QList>

#include <functional>
#include <optional>

// The place at a position, through PlaceProvider::shared(). Destroying the
// geocoder drops an answer still to come.
class Geocoder {
public:
    using Completion =
        std::function<void(const std::optional<QList<Placemark>> &, const std::optional<PlaceSearchError> &)>;

    void reverseGeocodeLocation(const QGeoCoordinate &location, Completion completion);
    void cancelGeocode() { m_running.cancel(); }

private:
    Cancellable m_running;
};
