#pragma once

#include "IndexPath.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace Tavrix {

// A drop being performed: where it lands and what it carries.
struct DropCoordinator {
    struct Item {
        // Set for a row dragged from this table.
        std::optional<IndexPath> sourceIndexPath;
        // The item's bytes under the generic data type; empty when it has none.
        QByteArray data;
    };

    // The row position the drop lands on; absent below the last row.
    std::optional<IndexPath> destinationIndexPath;
    QList<Item> items;
};

} // namespace Tavrix
