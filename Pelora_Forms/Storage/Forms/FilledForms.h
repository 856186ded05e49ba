#pragma once

#include "DatabaseError.h"
#include "PeloraFormCounts.h"
#include "PeloraFormEntity.h"
#include "PeloraFormListEntry.h"

#include "ObjectDatabase.h"

#include <QList>
#include <QString>

#include <optional>

// What the form stores share over stored filled forms: the light list read,
// whole forms of one template, and the removal of a form with its rows and
// their template copies, each in one transaction.
class FilledForms {
public:
    FilledForms() = delete;

    // Every stored form as a list entry, oldest or newest first.
    static std::optional<QList<PeloraFormListEntry>> entries(const ObjectDatabase &db, bool newestFirst);
    // How many forms there are, in all and per template; reads no rows.
    static std::optional<PeloraFormCounts> counts(const ObjectDatabase &db);
    // Whole forms (rows and template copies) whose template is exactly `templateName`.
    static std::optional<QList<PeloraFormEntity>> forms(const ObjectDatabase &db,
                                                        const std::optional<QString> &templateName, bool newestFirst);
    // Deletes the form, its rows and their template copies, all or nothing. An
    // id that is not stored changes nothing. An untitled row (no key) stays: it
    // is the one keyless record that every form's untitled row shares.
    static std::optional<DatabaseError> remove(ObjectDatabase &db, const QString &formId);
    // Adds or replaces the form with its rows and copies, and deletes the rows
    // (and copies) the stored form held that the new one no longer lists.
    static std::optional<DatabaseError> save(ObjectDatabase &db, const PeloraFormEntity &form);
};
