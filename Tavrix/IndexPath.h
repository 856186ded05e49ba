#pragma once

#include <QString>

namespace Tavrix {

// A row of a table: section, and the row's position within it. The list has
// one section, so section is always 0 for its rows.
struct IndexPath {
    int section = 0;
    int row = 0;

    bool operator==(const IndexPath &other) const = default;

    // As the console traces print it: "[0, 2]".
    QString toString() const { return QStringLiteral("[%1, %2]").arg(section).arg(row); }
};

} // namespace Tavrix
