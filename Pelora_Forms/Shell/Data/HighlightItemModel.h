#pragma once

#include <QString>

#include <optional>

// One highlight of the landing screen: a title and the text under it.
struct HighlightItemModel {
    std::optional<QString> title;
    std::optional<QString> value;

    bool operator==(const HighlightItemModel &) const = default;
};
