#include "StampLocalStore.h"

#include "NameRule.h"
#include "SingleRecordWrite.h"

std::optional<DatabaseError> StampLocalStore::save(const Stamp &stamp, std::shared_ptr<ObjectDatabase> database) const
{
    if (auto refused = nameRefusal(stamp))
        return refused;
    return SingleRecordWrite::addOrUpdate(stamp, database);
}

std::optional<DatabaseError> StampLocalStore::nameRefusal(const Stamp &stamp)
{
    // A stamp without a name is the write's own refusal.
    if (!stamp.stampName)
        return std::nullopt;
    if (const std::optional<QString> problem = NameRule::nameProblem(*stamp.stampName))
        return DatabaseError::invalidName(*problem);
    return std::nullopt;
}

std::optional<Stamp> StampLocalStore::fetch(const std::optional<QString> &stampName,
                                            std::shared_ptr<ObjectDatabase> database) const
{
    // An absent key would find a stamp stored without a name.
    if (!database || !stampName)
        return std::nullopt;
    return database->object<Stamp>(stampName);
}
