#pragma once

#include "DatabaseError.h"
#include "ObjectDatabase.h"
#include "WriteTransaction.h"

#include <memory>
#include <optional>

// The writes of the keyed-record stores (stamps, letterhead, e-mail and PDF
// settings): each in a write transaction of its own, committed before it
// returns. Without a database nothing is written and the write fails with
// noDatabase, so the screen can say that the save did not happen.
class SingleRecordWrite {
public:
    SingleRecordWrite() = delete;

    // Adds the record, or overwrites the one stored under its key field by field.
    template <ObjectRecord R>
    static std::optional<DatabaseError> addOrUpdate(const R &record, const std::shared_ptr<ObjectDatabase> &database)
    {
        if (!database)
            return DatabaseError::noDatabase();
        return DatabaseError::ofWrite(database->write([&](WriteTransaction &t) { t.add(record); }));
    }

    // Deletes the record stored under the key; an unknown key (or none) changes nothing.
    template <ObjectRecord R>
    static std::optional<DatabaseError> remove(const std::optional<QString> &key,
                                               const std::shared_ptr<ObjectDatabase> &database)
    {
        // No key asks for nothing, database or not.
        if (!key)
            return std::nullopt;
        if (!database)
            return DatabaseError::noDatabase();
        if (!database->contains<R>(key))
            return std::nullopt;
        return DatabaseError::ofWrite(database->write([&](WriteTransaction &t) { t.remove<R>(key); }));
    }
};
