#pragma once

#include "VistrelIndexPath.h"

class QWidget;

namespace Vistrel {

class PagedTableView;

// Where a PagedTableView gets its rows: counts, and a cell for each row it
// is about to show (usually dequeued from its reuse pool and configured).
class PagedTableViewDataSource {
public:
    virtual ~PagedTableViewDataSource() = default;

    virtual int numberOfSections(PagedTableView *tableView) = 0;
    virtual int numberOfRows(PagedTableView *tableView, int section) = 0;
    virtual QWidget *cellForRow(PagedTableView *tableView, const IndexPath &indexPath) = 0;
};

} // namespace Vistrel
