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
    // deleted with their copies in the same transaction.
    std::optional<DatabaseError> save(const PeloraFormEntity &form,
                                      std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // Every stored form, oldest first, as a list entry (see PeloraFormListEntry).
    std::optional<QList<PeloraFormListEntry>>
    allForms(std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // Deletes the form with its rows and their template copies, all or nothing;
    // an id that is not stored changes nothing.
    std::optional<DatabaseError> remove(const QString &formId,
                                         std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;
};
