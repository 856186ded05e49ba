#pragma once

#include <QtGlobal>

namespace Vistrel {

// The position of a row: its section and its row within the section.
struct IndexPath {
    int section = 0;
    int row = 0;

    friend bool operator==(const IndexPath &, const IndexPath &) = default;
};

} // namespace Vistrel
