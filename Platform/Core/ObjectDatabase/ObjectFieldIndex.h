#pragma once

#include "ObjectRecord.h"

#include <QString>

// A text field that reads select or group by often enough to keep an index
// of it (counting 100,000 forms per template reads the index alone).
struct ObjectFieldIndex {
    QString type;
    QString field;

    template <ObjectRecord R> static ObjectFieldIndex of(std::optional<QString> R::*member)
    {
        return {QString::fromLatin1(R::objectTypeName), objectFieldName<R>(member)};
    }

    bool operator==(const ObjectFieldIndex &) const = default;
};
