/*
 * Saves and fetches the one PDFSettings record under the fixed settings key. save sets the key on
 * its own by-value copy, so the caller's record keeps its primaryId. fetch without a database
 * gives no record.
 */
#include "PDFSettingsLocalStore.h"

#include "RecordKeys.h"
#include "SingleRecordWrite.h"

std::optional<DatabaseError> PDFSettingsLocalStore::save(PDFSettings record,
                                                         std::shared_ptr<ObjectDatabase> database) const
{
    record.primaryId = RecordKeys::pdfSettingsKey();
    return SingleRecordWrite::addOrUpdate(record, database);
}

std::optional<PDFSettings> PDFSettingsLocalStore::fetch(std::shared_ptr<ObjectDatabase> database) const
{
    if (!database)
        return std::nullopt;
    return database->object<PDFSettings>(RecordKeys::pdfSettingsKey());
}
