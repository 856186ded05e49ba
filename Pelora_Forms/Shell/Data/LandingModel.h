/*
 * Plain value for the landing screen; equality compares title and item list member by member.
 */
#pragma once

#include "HighlightItemModel.h"

#include <QList>
#include <QString>

#include <optional>

// What the landing screen shows.
struct LandingModel {
    std::optional<QString> title;
    std::optional<QList<HighlightItemModel>> hightLightItems;

    bool operator==(const LandingModel &) const = default;
};
