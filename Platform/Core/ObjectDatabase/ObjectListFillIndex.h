#pragma once

#include "ObjectRecord.h"

#include <QList>
#include <QString>

// How full each record's link list is (see ObjectDatabase::listFill), kept by
// the database itself as lists and linked records change, so a list screen
// reads one small row per record instead of joining every list entry.
struct ObjectListFillIndex {
    QString type;
    QString listField;
    QString textField; // of the linked type

    template <ObjectRecord R, ObjectRecord L>
    static ObjectListFillIndex of(QList<L> R::*list, std::optional<QString> L::*field)
    {
        return {QString::fromLatin1(R::objectTypeName), objectFieldName<R>(list), objectFieldName<L>(field)};
    }

    bool operator==(const ObjectListFillIndex &) const = default;
};
