/*
 * Builds drag payloads from the list's rows. Both item callbacks find the row through rowAt in
 * data, the copy taken at construction. Each wraps a newly made row rather than the shown one, so
 * changes to a payload never reach the list. Starting a drag gives one item for any row in range.
 * Adding to a running drag gives one only when addingPayload accepts the row.
 */
#include "ListViewDragDelegate.h"

namespace Tavrix {

ListViewDragDelegate::ListViewDragDelegate(WeakDelegate<DragDelegates> delegate, QList<ListUIModelPtr> data)
    : delegate(std::move(delegate)), data(std::move(data))
{
}

ListUIModelPtr ListViewDragDelegate::rowAt(const IndexPath &indexPath) const
{
    // A position past this delegate's rows (a row dropped in since) drags nothing.
    if (indexPath.row < 0 || indexPath.row >= data.size())
        return nullptr;
    return data.at(indexPath.row);
}

ListUIModelPtr ListViewDragDelegate::beginningPayload(const ListUIModel &row)
{
    // The values are passed unwrapped, so options, primaryId, templateName and isMandatory are all
    // present in the payload, even if empty.
    return std::make_shared<ListUIModel>(row.name.value_or(QString()), row.inputType.value_or(QString()),
                                         row.options.value_or(QStringList()), row.primaryId.value_or(QString()),
                                         row.templateName.value_or(QString()), row.isMandatory.value_or(QString()));
}

ListUIModelPtr ListViewDragDelegate::addingPayload(const ListUIModel &row)
{
    // Any one of these five being absent rejects the row; options may be absent and stays absent
    // in the payload.
    if (!row.name || !row.inputType || !row.primaryId || !row.templateName || !row.isMandatory)
        return nullptr;
    // Only name and inputType are unwrapped; the other optionals pass through as they are.
    return std::make_shared<ListUIModel>(*row.name, *row.inputType, row.options, row.primaryId, row.templateName,
                                         row.isMandatory);
}

QList<DragItem> ListViewDragDelegate::itemsForBeginning(ListTableView &, const IndexPath &indexPath)
{
    const ListUIModelPtr row = rowAt(indexPath);
    // A position outside data starts a drag with no items.
    if (!row)
        return {};
    return {DragItem{beginningPayload(*row)}};
}

QList<DragItem> ListViewDragDelegate::itemsForAddingTo(ListTableView &, const IndexPath &indexPath, const QPointF &)
{
    const ListUIModelPtr row = rowAt(indexPath);
    // Checked before dereferencing, because rowAt gives nullptr past the end of data.
    const ListUIModelPtr payload = row ? addingPayload(*row) : nullptr;
    if (!payload)
        return {};
    return {DragItem{payload}};
}

bool ListViewDragDelegate::dragSessionAllowsMoveOperation(ListTableView &) const
{
    // Moves are always permitted, which lets dropSessionDidUpdate propose Move for drags inside
    // the table.
    return true;
}

} // namespace Tavrix
