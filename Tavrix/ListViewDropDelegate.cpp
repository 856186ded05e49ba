/*
 * Decides what a drop over the list may do and carries it out. dropSessionDidUpdate proposes Move
 * for a single item dragged within this table and Copy for a decodable row from elsewhere; it
 * cancels or forbids anything else. performDrop reorders data at once for moved items and sends
 * the new order to the screen on a later event-loop turn. Rows from outside are decoded now but
 * inserted only later, once the screen accepts them through didReceiveRow. Deferred work is tied
 * to the screen's owner object, or to the table if there is none, so Qt discards it if that object
 * is destroyed first.
 */
#include "ListViewDropDelegate.h"

#include "Console.h"
#include "ListTableView.h"

#include <QTimer>

#include <algorithm>

namespace Tavrix {

namespace {
QString optionalForm(const std::optional<QString> &text)
{
    // Formats the trace text: a row named Report prints Optional("Report"), and an absent name
    // prints nil.
    return text ? QStringLiteral("Optional(\"%1\")").arg(*text) : QStringLiteral("nil");
}
} // namespace

ListViewDropDelegate::ListViewDropDelegate(WeakDelegate<DropDelegates> delegate, QList<ListUIModelPtr> data)
    : delegate(std::move(delegate)), data(std::move(data))
{
}

bool ListViewDropDelegate::canHandle(ListTableView &, const DropSession &session)
{
    // Only checks that data of the row type is present; whether it decodes is checked while
    // hovering.
    return session.hasItemsConforming(ListUIModel::dataTypeIdentifier());
}

DropProposal ListViewDropDelegate::dropSessionDidUpdate(ListTableView &tableView, const DropSession &session,
                                                        const std::optional<IndexPath> &)
{
    using Operation = DropProposal::Operation;
    using Intent = DropProposal::Intent;
    if (tableView.hasActiveDrag()) {
        // A move handles one row only; dragging several rows within the table is cancelled.
        if (session.itemCount > 1)
            return {Operation::Cancel, Intent::Unspecified};
        return {Operation::Move, Intent::InsertAtDestinationIndexPath};
    }
    // Data from elsewhere that is not a row would only be dropped on the
    // floor: refuse it while it is still over the list.
    if (!ListUIModel::object(session.data(ListUIModel::dataTypeIdentifier()), ListUIModel::dataTypeIdentifier()))
        return {Operation::Forbidden, Intent::Unspecified};
    return {Operation::Copy, Intent::InsertAtDestinationIndexPath};
}

void ListViewDropDelegate::performDrop(ListTableView &tableView, const DropCoordinator &coordinator)
{
    // max keeps the last section index at 0 even when the table reports no sections.
    const int sections = std::max(1, tableView.numberOfSections());
    // With no destination the drop goes after the last row: with 2 sections and 5 rows in section
    // 1, the target is section 1, row 5.
    const IndexPath destination =
        coordinator.destinationIndexPath.value_or(IndexPath{sections - 1, tableView.numberOfRows(sections - 1)});
    // Deferred inserts hold only a weak pointer, so they add nothing if this delegate is released
    // before the timer fires.
    const std::weak_ptr<ListViewDropDelegate> self = weak_from_this();
    QObject *context = delegate.owner() ? delegate.owner() : &tableView;
    for (const DropCoordinator::Item &item : coordinator.items) {
        if (item.sourceIndexPath) {
            const IndexPath source = *item.sourceIndexPath;
            if (source == destination)
                return;
            // A source outside data, such as row 7 when data holds 5 rows, is skipped.
            if (source.row < 0 || source.row >= data.size())
                continue;
            const ListUIModelPtr moved = data.takeAt(source.row);
            // The clamp applies to the shortened list: moving row 0 to row 4 of 5 takes it out,
            // leaving 4 rows, and inserts it at index 4, last.
            data.insert(std::clamp(destination.row, 0, static_cast<int>(data.size())), moved);
            // A snapshot is sent, so later drops do not change the order this screen update
            // carries.
            const QList<ListUIModelPtr> rows = data;
            const WeakDelegate<DropDelegates> screen = delegate;
            QTimer::singleShot(0, context, [screen, rows] {
                if (DropDelegates *target = screen.get())
                    target->didUpdateData(rows);
            });
            Console::print(optionalForm(moved->name));
            continue;
        }
        QString error;
        // Each outside item is decoded on its own; a failure logs the reason and skips only that
        // item.
        const ListUIModelPtr row = ListUIModel::object(item.data, ListUIModel::dataTypeIdentifier(), &error);
        if (!row) {
            qWarning("Tavrix: a dropped item is not a row (%s); nothing added", qUtf8Printable(error));
            continue;
        }
        QTimer::singleShot(0, context, [self, row, destination] {
            const auto dropDelegate = self.lock();
            if (!dropDelegate)
                return;
            // Clamped against data as it is when the timer fires, which earlier inserts may have
            // lengthened.
            const int position = std::clamp(destination.row, 0, static_cast<int>(dropDelegate->data.size()));
            DropDelegates *screen = dropDelegate->delegate.get();
            // The screen adds the row to its rows and to the table at once;
            // without a screen the table is left as it is.
            if (screen && !screen->didReceiveRow(row, IndexPath{destination.section, position}))
                return;
            // data gains the row when the screen accepted it, and also when no screen is set.
            dropDelegate->data.insert(position, row);
        });
    }
}

} // namespace Tavrix
