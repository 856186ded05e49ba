#pragma once

#include "CompanyName.h"
#include "DatabaseError.h"
#include "RealmDBHandler.h"

#include <QString>

#include <memory>
#include <optional>

// The company letterhead: the one CompanyName record, key "Id".
class CompanyNameLocalStore {
public:
    std::optional<DatabaseError>
    save(const CompanyName &record,
         std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;
    // The record stored under "Id", whatever key is asked for.
    std::optional<CompanyName>
    fetch(const std::optional<QString> &key,
          std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // The names the letterhead screen uses.
    std::optional<CompanyName>
    read(const std::optional<QString> &key,
         std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const
    {
        return fetch(key, std::move(database));
    }
    std::optional<DatabaseError>
    write(const CompanyName &record,
          std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const
    {
        return save(record, std::move(database));
    }
};
