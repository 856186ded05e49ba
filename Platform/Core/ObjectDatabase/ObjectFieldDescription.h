#pragma once

#include "ObjectFieldKind.h"

#include <QString>

// One field of a record type as the database sees it: its stored name, what it
// holds, and for links the name of the linked record type.
struct ObjectFieldDescription {
    QString name;
    ObjectFieldKind kind = ObjectFieldKind::Text;
    QString linkedType;

    bool isList() const
    {
        return kind == ObjectFieldKind::TextList || kind == ObjectFieldKind::BytesList ||
               kind == ObjectFieldKind::LinkList;
    }
    bool operator==(const ObjectFieldDescription &) const = default;
};
