#pragma once

#include <QString>

#include <optional>

// How many records hold one value of a text field (see ObjectDatabase::countsBy).
struct ObjectValueCount {
    std::optional<QString> value;
    qsizetype count = 0;

    bool operator==(const ObjectValueCount &) const = default;
};
