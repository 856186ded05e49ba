/*
 * Reads and writes the one CompanyName record; a save is an add-or-update through
 * SingleRecordWrite.
 */
#include "CompanyNameLocalStore.h"

#include "RecordKeys.h"
#include "SingleRecordWrite.h"

std::optional<DatabaseError> CompanyNameLocalStore::save(const CompanyName &record,
                                                         std::shared_ptr<ObjectDatabase> database) const
{
    return SingleRecordWrite::addOrUpdate(record, database);
}

std::optional<CompanyName> CompanyNameLocalStore::fetch(const std::optional<QString> &,
                                                        std::shared_ptr<ObjectDatabase> database) const
{
    // Without a database there is no value rather than an error; the asked-for key is never used.
    if (!database)
        return std::nullopt;
    return database->object<CompanyName>(RecordKeys::companyNameKey());
}
