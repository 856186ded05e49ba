#pragma once

#include "Cancellable.h"
#include "CoordinateRegion.h"
#include "LocalSearchCompletion.h"
#include "LocalSearchRequest.h"
#include "MapItem.h"
#include "PlaceSearchError.h"

#include <QGeoCoordinate>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

// Where places come from: completions of what is typed, searches and the
// place at a position. Each answer comes once, on the main thread, unless
// the handle is cancelled or dropped first. The app reaches the one in use
// through shared() (the service named in PlacesConfiguration); tests install
// another with setShared() (null goes back).
class PlaceProvider {
public:
    struct Completions {
        QList<LocalSearchCompletion> completions;
        std::optional<PlaceSearchError> error;
    };
    struct Places {
        QList<MapItem> mapItems;
        std::optional<CoordinateRegion> boundingRegion;
        std::optional<PlaceSearchError> error;
    };

    virtual ~PlaceProvider();

    virtual Cancellable complete(const QString &fragment, const CoordinateRegion &region, bool pointsOfInterestOnly,
                                 std::function<void(Completions)> done) = 0;
    virtual Cancellable search(const LocalSearchRequest &request, std::function<void(Places)> done) = 0;
    virtual Cancellable reverse(const QGeoCoordinate &location, std::function<void(Places)> done) = 0;

    static PlaceProvider &shared();
    static void setShared(std::shared_ptr<PlaceProvider> provider);
};
