#include "StampLocalStore.h"

#include "SingleRecordWrite.h"

std::optional<DatabaseError> StampLocalStore::save(const Stamp &stamp, std::shared_ptr<ObjectDatabase> database) const
{
    return SingleRecordWrite::addOrUpdate(stamp, database);
}

std::optional<Stamp> StampLocalStore::fetch(const std::optional<QString> &stampName,
                                            std::shared_ptr<ObjectDatabase> database) const
{
    // An absent key would find a stamp stored without a name.
    if (!database || !stampName)
        return std::nullopt;
    return database->object<Stamp>(stampName);
}
