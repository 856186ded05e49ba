#pragma once

#include "DatabaseError.h"
#include "PeloraFormEntity.h"
#include "PeloraFormListEntry.h"
#include "PeloraFormTemplate.h"
#include "RealmDBHandler.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The store behind the form screen: the template rows a new form is built
// from, saving a filled form, and deleting one. With a null database reads give
// none and writes change nothing but fail with DatabaseError::noDatabase.
class PeloraFormLocalStore {
public:
    // Every template row (key beginning with "PeloraTemplate") of every
    // template, in insertion order, which is each template's row order; empty
    // when none is stored. The row copies of filled forms are not among them.
    std::optional<QList<PeloraFormTemplate>>
    templateRows(std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // Adds or replaces the form with its rows and their template copies, in one
    // transaction; rows the stored form held that the form no longer lists are
    // deleted with their copies in the same transaction. A row or copy keyed
    // otherwise than the form's id + "_" (a template row's key above all) is
    // refused with invalidRowKey, and nothing is written.
    std::optional<DatabaseError>
    save(const PeloraFormEntity &form,
         std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // Stores a new form: its id is picked inside the same write (template name
    // or "PeloraForm", "_", `timestamp`, then "_2", "_3", … while that id is
    // taken), and its rows and their copies are keyed id + "_" + title. Two new
    // forms of one template saved in the same second, also from two threads,
    // are two forms. On success `form` holds what was stored (id, keys, name).
    std::optional<DatabaseError>
    saveNew(PeloraFormEntity &form, const QString &timestamp,
            std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // Every stored form, oldest first, as a list entry (see PeloraFormListEntry).
    std::optional<QList<PeloraFormListEntry>>
    allForms(std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // Deletes the form with its rows and their template copies, all or nothing;
    // an id that is not stored changes nothing.
    std::optional<DatabaseError>
    remove(const QString &formId, std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;
};
