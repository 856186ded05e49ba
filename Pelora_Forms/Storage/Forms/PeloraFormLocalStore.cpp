/*
 * Each method first guards against a null database, yielding none for reads and noDatabase for
 * writes. Form reads and writes are then handed to FilledForms, each in one transaction, while
 * template rows are read directly from the database in TemplateRowPlaces order, so every caller
 * sees the same row sequence.
 */
#include "PeloraFormLocalStore.h"

#include "FilledForms.h"
#include "RecordKeys.h"
#include "TemplateRowPlaces.h"

std::optional<QList<PeloraFormTemplate>>
PeloraFormLocalStore::templateRows(std::shared_ptr<ObjectDatabase> database) const
{
    if (!database)
        return std::nullopt;
    return database->objects<PeloraFormTemplate>(TemplateRowPlaces::inOrder<PeloraFormTemplate>());
}

std::optional<DatabaseError> PeloraFormLocalStore::save(const PeloraFormEntity &form,
                                                        std::shared_ptr<ObjectDatabase> database) const
{
    if (!database)
        return DatabaseError::noDatabase();
    return FilledForms::save(*database, form);
}

std::optional<DatabaseError> PeloraFormLocalStore::saveNew(PeloraFormEntity &form, const QString &timestamp,
                                                           std::shared_ptr<ObjectDatabase> database) const
{
    if (!database)
        return DatabaseError::noDatabase();
    return FilledForms::saveNew(*database, form, timestamp);
}

std::optional<QList<PeloraFormListEntry>> PeloraFormLocalStore::allForms(std::shared_ptr<ObjectDatabase> database) const
{
    if (!database)
        return std::nullopt;
    // false asks for oldest first, so allForms lists forms in insertion order.
    return FilledForms::entries(*database, false);
}

std::optional<DatabaseError> PeloraFormLocalStore::remove(const QString &formId,
                                                          std::shared_ptr<ObjectDatabase> database) const
{
    if (!database)
        return DatabaseError::noDatabase();
    return FilledForms::remove(*database, formId);
}
