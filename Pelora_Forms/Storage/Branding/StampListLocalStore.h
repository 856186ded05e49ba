#pragma once

#include "DatabaseError.h"
#include "RealmDBHandler.h"
#include "Stamp.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// All stamps: listed and deleted by the stamp list, offered by the stamp
// pickers of the PDF screens.
class StampListLocalStore {
public:
    std::optional<DatabaseError>
    save(const Stamp &stamp, std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;
    // Every stored stamp in stored order, unsorted; empty when none is stored;
    // none without a database.
    std::optional<QList<Stamp>>
    allStamps(std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;
    // `delete` in the pattern (a keyword here). An unknown name, or none, changes nothing.
    std::optional<DatabaseError>
    remove(const std::optional<QString> &stampName,
           std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;
};
