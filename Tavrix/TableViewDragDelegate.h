#pragma once

#include "DragItem.h"
#include "IndexPath.h"

#include <QList>
#include <QPointF>

namespace Tavrix {

class ListTableView;

// Turns rows into drag items when the user drags them.
class TableViewDragDelegate {
public:
    virtual ~TableViewDragDelegate() = default;

    // The items of a drag that starts on the row; none means no drag.
    virtual QList<DragItem> itemsForBeginning(ListTableView &tableView, const IndexPath &indexPath) = 0;
    // The items the row adds to the table's running drag; may be none.
    virtual QList<DragItem> itemsForAddingTo(ListTableView &tableView, const IndexPath &indexPath,
                                             const QPointF &point) = 0;
    virtual bool dragSessionAllowsMoveOperation(ListTableView &tableView) const = 0;
};

} // namespace Tavrix
