#pragma once

#include "IndexPath.h"
#include "SwipeActionsConfiguration.h"

#include <optional>

namespace Tavrix {

class ListTableView;

// Hears taps on rows and gives each row its trailing actions.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;

    virtual void didSelectRow(ListTableView &tableView, const IndexPath &indexPath) = 0;
    // Absent or empty: the row cannot be swiped and has no context menu.
    virtual std::optional<SwipeActionsConfiguration> trailingSwipeActions(ListTableView &tableView,
                                                                          const IndexPath &indexPath) = 0;
};

} // namespace Tavrix
