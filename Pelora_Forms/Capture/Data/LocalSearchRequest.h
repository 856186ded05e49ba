#pragma once

#include "CoordinateRegion.h"
#include "LocalSearchCompletion.h"

#include <QString>

#include <optional>

// One search for places: the words, the region to look in first and
// whether only points of interest count.
struct LocalSearchRequest {
    LocalSearchRequest() = default;
    // A search for what a completion stands for.
    explicit LocalSearchRequest(const LocalSearchCompletion &completion) : naturalLanguageQuery(completion.query) {}

    std::optional<QString> naturalLanguageQuery;
    CoordinateRegion region = CoordinateRegion::world();
    bool pointsOfInterestOnly = false;
};
