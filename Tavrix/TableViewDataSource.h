#pragma once

#include "IndexPath.h"

class QWidget;

namespace Tavrix {

class ListTableView;

// Tells the table how many rows it has and makes the cell of a row. The table
// asks for cells only of rows coming into view.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSections(ListTableView &tableView) const = 0;
    virtual int numberOfRows(ListTableView &tableView, int section) const = 0;
    // A configured cell for the row; the table takes it into the row.
    virtual QWidget *cellForRow(ListTableView &tableView, const IndexPath &indexPath) = 0;
};

} // namespace Tavrix
