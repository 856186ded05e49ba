#pragma once

#include "CoordinateRegion.h"
#include "MapItem.h"

#include <QList>

// What a search found: the places, best first, and the region that holds
// them.
struct LocalSearchResponse {
    QList<MapItem> mapItems;
    CoordinateRegion boundingRegion;
};
