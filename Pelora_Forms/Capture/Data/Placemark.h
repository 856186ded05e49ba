#pragma once

#include <QGeoAddress>
#include <QGeoCoordinate>
#include <QString>

#include <optional>

// What is known of one place: where it lies and its postal address.
struct Placemark {
    std::optional<QGeoCoordinate> location;
    std::optional<QGeoAddress> postalAddress;

    // The city of its address; none when it has none.
    std::optional<QString> locality() const;
    // The postal address in the mailing style of its country, on one line:
    // each line break of that style becomes one space. None without an
    // address.
    std::optional<QString> formattedAddress() const;
};
