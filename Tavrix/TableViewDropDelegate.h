#pragma once

#include "DropCoordinator.h"
#include "DropProposal.h"
#include "DropSession.h"
#include "IndexPath.h"

#include <optional>

namespace Tavrix {

class ListTableView;

// Decides what a drag over the table may do and carries out the drop.
class TableViewDropDelegate {
public:
    virtual ~TableViewDropDelegate() = default;

    virtual bool canHandle(ListTableView &tableView, const DropSession &session) = 0;
    virtual DropProposal dropSessionDidUpdate(ListTableView &tableView, const DropSession &session,
                                              const std::optional<IndexPath> &destinationIndexPath) = 0;
    virtual void performDrop(ListTableView &tableView, const DropCoordinator &coordinator) = 0;
};

} // namespace Tavrix
