/*
 * Lists, saves and removes stamps. A save is checked against the stamp editor store's name rule
 * before the add-or-update.
 */
#include "StampListLocalStore.h"

#include "SingleRecordWrite.h"
#include "StampLocalStore.h"

std::optional<DatabaseError> StampListLocalStore::save(const Stamp &stamp,
                                                       std::shared_ptr<ObjectDatabase> database) const
{
    // A refused name returns before the database is touched.
    if (auto refused = StampLocalStore::nameRefusal(stamp))
        return refused;
    return SingleRecordWrite::addOrUpdate(stamp, database);
}

std::optional<QList<Stamp>> StampListLocalStore::allStamps(std::shared_ptr<ObjectDatabase> database) const
{
    // No database gives no list, which differs from the empty list returned when no stamp is
    // stored.
    if (!database)
        return std::nullopt;
    return database->objects<Stamp>(ObjectQuery<Stamp>().insertionOrder());
}

std::optional<DatabaseError> StampListLocalStore::remove(const std::optional<QString> &stampName,
                                                         std::shared_ptr<ObjectDatabase> database) const
{
    return SingleRecordWrite::remove<Stamp>(stampName, database);
}
