#pragma once

#include <QString>

#include <optional>

// Why a search, a completion or a reverse look-up gave nothing; the
// description is for the person and holds no query, position or key.
struct PlaceSearchError {
    std::optional<QString> localizedDescription;
};
