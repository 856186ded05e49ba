#pragma once

#include "DropDelegates.h"
#include "Model/ListUIModel.h"
#include "TableViewDropDelegate.h"
#include "WeakDelegate.h"

#include <memory>

namespace Tavrix {

// Moves a row dragged inside the table to where it is dropped, and takes in
// rows dropped from elsewhere. After a move the whole new order goes to the
// screen (didUpdateData) on a later turn of the event loop. data starts as
// the screen's rows when configureTable made this delegate and follows every
// drop.
class ListViewDropDelegate : public TableViewDropDelegate, public std::enable_shared_from_this<ListViewDropDelegate> {
public:
    ListViewDropDelegate(WeakDelegate<DropDelegates> delegate, QList<ListUIModelPtr> data);

    WeakDelegate<DropDelegates> delegate;
    QList<ListUIModelPtr> data;

    bool canHandle(ListTableView &tableView, const DropSession &session) override;
    DropProposal dropSessionDidUpdate(ListTableView &tableView, const DropSession &session,
                                      const std::optional<IndexPath> &destinationIndexPath) override;
    void performDrop(ListTableView &tableView, const DropCoordinator &coordinator) override;
};

} // namespace Tavrix
