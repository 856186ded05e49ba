#pragma once

#include "ListDelegates.h"
#include "Model/ListUIModel.h"
#include "TableViewDelegate.h"
#include "WeakDelegate.h"

#include <QColor>
#include <QList>

namespace Tavrix {

// The list's table delegate: reports taps, and gives each row its trailing
// actions from the row itself:
//   name containing ".pdf"      Delete, More, Rename, Email
//   else formName present       Delete, Copy, Rename
//   else                        Delete
// Each action prints its trace and reaches the screen through ListDelegates.
// data is the screen's rows when configureTable made this delegate; a later
// move does not change it.
class ListTableViewDelegate : public TableViewDelegate {
public:
    ListTableViewDelegate(WeakDelegate<ListDelegates> delegate, QList<ListUIModelPtr> data);

    WeakDelegate<ListDelegates> delegate;
    QList<ListUIModelPtr> data;

    void didSelectRow(ListTableView &tableView, const IndexPath &indexPath) override;
    std::optional<SwipeActionsConfiguration> trailingSwipeActions(ListTableView &tableView,
                                                                  const IndexPath &indexPath) override;

    SwipeActionsConfiguration makeSwipeActions(const IndexPath &indexPath);

    // The app colour of the non-destructive actions, and the destructive red.
    static QColor appBlueColor();
    static QColor destructiveColor();

private:
    ContextualAction makeAction(ContextualAction::Style style, const QString &title, const QString &imageName,
                                const QColor &background, const QString &trace, const IndexPath &indexPath,
                                void (ListDelegates::*operation)(const IndexPath &));
};

} // namespace Tavrix
