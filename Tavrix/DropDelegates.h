#pragma once

#include "IndexPath.h"
#include "Model/ListUIModel.h"

#include <QList>

namespace Tavrix {

// How the drop delegate reports drops to its list screen.
class DropDelegates {
public:
    virtual ~DropDelegates() = default;

    // A row of the list was moved: rows is the whole list in its new order.
    virtual void didUpdateData(const QList<ListUIModelPtr> &rows) = 0;
    // A row dropped from elsewhere is to be shown at indexPath. The screen
    // adds it to its rows and to the table together, so the two never
    // disagree; false when it cannot show such a row.
    virtual bool didReceiveRow(const ListUIModelPtr &row, const IndexPath &indexPath) = 0;
};

} // namespace Tavrix
