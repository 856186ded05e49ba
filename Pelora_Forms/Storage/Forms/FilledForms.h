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
    // Refused with invalidRowKey, nothing written, when a row key is not the
    // form's own (see rowKeyProblem).
    static std::optional<DatabaseError> save(ObjectDatabase &db, const PeloraFormEntity &form);
    // Stores a new form under an id picked inside the same write (template
    // name or "PeloraForm", "_", timestamp, then "_2", "_3", … while taken), so
    // two new forms saved in one second, from one thread or two, never meet.
    // Its rows and their copies are keyed id + "_" + title (untitled: no key)
    // and it is named after its id when it has no name. On success `form`
    // holds what was stored; on failure it is as it was.
    static std::optional<DatabaseError> saveNew(ObjectDatabase &db, PeloraFormEntity &form, const QString &timestamp);
    // Why the form's row keys cannot be stored, or none: a form's rows and
    // their copies are keyed by its own id + "_". A key with the template-row
    // prefix would overwrite, and on delete remove, a template's row.
    static std::optional<QString> rowKeyProblem(const PeloraFormEntity &form);
};
