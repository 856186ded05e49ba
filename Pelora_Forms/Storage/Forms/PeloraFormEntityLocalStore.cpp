/*
 * Fetches a stored form by id, or none when the database is null.
 */
#include "PeloraFormEntityLocalStore.h"

std::optional<PeloraFormEntity> PeloraFormEntityLocalStore::fetch(const QString &formId,
                                                                  std::shared_ptr<ObjectDatabase> database) const
{
    if (!database)
        return std::nullopt;
    return database->object<PeloraFormEntity>(formId);
}
