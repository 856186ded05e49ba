/*
 * Saves the single Email record by add-or-update and always fetches it under
 * RecordKeys::emailKey(), ignoring the key asked for.
 */
#include "EmailLocalStore.h"

#include "RecordKeys.h"
#include "SingleRecordWrite.h"

std::optional<DatabaseError> EmailLocalStore::save(const Email &record, std::shared_ptr<ObjectDatabase> database) const
{
    return SingleRecordWrite::addOrUpdate(record, database);
}

std::optional<Email> EmailLocalStore::fetch(const std::optional<QString> &,
                                            std::shared_ptr<ObjectDatabase> database) const
{
    // No database gives no value, not an error.
    if (!database)
        return std::nullopt;
    return database->object<Email>(RecordKeys::emailKey());
}
