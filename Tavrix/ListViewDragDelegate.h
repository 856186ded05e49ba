#pragma once

#include "DragDelegates.h"
#include "Model/ListUIModel.h"
#include "TableViewDragDelegate.h"
#include "WeakDelegate.h"

namespace Tavrix {

// Turns a row into a drag item. The payload is always a new row, never the
// dragged one, and carries neither formName nor progress. data is the
// screen's rows when configureTable made this delegate.
class ListViewDragDelegate : public TableViewDragDelegate {
public:
    ListViewDragDelegate(WeakDelegate<DragDelegates> delegate, QList<ListUIModelPtr> data);

    WeakDelegate<DragDelegates> delegate;
    QList<ListUIModelPtr> data;

    QList<DragItem> itemsForBeginning(ListTableView &tableView, const IndexPath &indexPath) override;
    QList<DragItem> itemsForAddingTo(ListTableView &tableView, const IndexPath &indexPath,
                                     const QPointF &point) override;
    bool dragSessionAllowsMoveOperation(ListTableView &tableView) const override;

    // The payload of a drag starting on row: absent texts become empty ones
    // and absent options an empty list.
    static ListUIModelPtr beginningPayload(const ListUIModel &row);
    // The payload row adds to a running drag: only when its name, inputType,
    // primaryId, templateName and isMandatory are all present.
    static ListUIModelPtr addingPayload(const ListUIModel &row);

private:
    ListUIModelPtr rowAt(const IndexPath &indexPath) const;
};

} // namespace Tavrix
