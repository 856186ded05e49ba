#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QString>

namespace Tavrix {

// A drag over the table, as the drop delegate sees it.
struct DropSession {
    const QMimeData *mimeData = nullptr;
    // Items in the drag: what the table's own drag carries, or 1 for a drag
    // from elsewhere.
    int itemCount = 0;

    bool hasItemsConforming(const QString &typeIdentifier) const
    {
        return mimeData && mimeData->hasFormat(typeIdentifier);
    }
    QByteArray data(const QString &typeIdentifier) const
    {
        return mimeData ? mimeData->data(typeIdentifier) : QByteArray();
    }
};

} // namespace Tavrix
