#pragma once

#include "DatabaseError.h"
#include "Email.h"
#include "RealmDBHandler.h"

#include <QString>

#include <memory>
#include <optional>

// The e-mail defaults: the one Email record, key "Id".
class EmailLocalStore {
public:
    std::optional<DatabaseError>
    save(const Email &record, std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;
    // The record stored under "Id", whatever key is asked for.
    std::optional<Email> fetch(const std::optional<QString> &key,
                               std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // The names the e-mail defaults screen and the mail composer use.
    std::optional<Email> read(const std::optional<QString> &key,
                              std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const
    {
        return fetch(key, std::move(database));
    }
    std::optional<DatabaseError>
    write(const Email &record, std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const
    {
        return save(record, std::move(database));
    }
};
