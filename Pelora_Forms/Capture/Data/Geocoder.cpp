/*
 * Asks the shared place provider for the places at a position. completion gets either the error or
 * the placemark of every item found, and keeping the handle in m_running ties the request to the
 * geocoder.
 */
#include "Geocoder.h"

#include "PlaceProvider.h"

void Geocoder::reverseGeocodeLocation(const QGeoCoordinate &location, Completion completion)
{
    m_running = PlaceProvider::shared().reverse(location, [completion](PlaceProvider::Places answer) {
        if (!completion)
            return;
        if (answer.error) {
            completion(std::nullopt, answer.error);
            return;
        }
        QList<Placemark> placemarks;
        for (const MapItem &item : answer.mapItems)
            placemarks.append(item.placemark);
        completion(placemarks, std::nullopt);
    });
}
