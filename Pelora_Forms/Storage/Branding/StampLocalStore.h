#pragma once

#include "DatabaseError.h"
#include "RealmDBHandler.h"
#include "Stamp.h"

#include <QString>

#include <memory>
#include <optional>

// One stamp, read and written by the stamp editor.
class StampLocalStore {
public:
    // Adds the stamp, or overwrites the one stored under its stampName.
    std::optional<DatabaseError>
    save(const Stamp &stamp, std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;
    // The stamp stored under the name; none for no name or an unknown one.
    std::optional<Stamp> fetch(const std::optional<QString> &stampName,
                               std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;
    // Why a stamp cannot be stored under its name (NameRule: "   " or
    // "Approved " would pass for no stamp or for another); none when it can.
    static std::optional<DatabaseError> nameRefusal(const Stamp &stamp);
};
