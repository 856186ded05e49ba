#pragma once

#include "DatabaseError.h"
#include "PeloraFormCounts.h"
#include "PeloraFormEntity.h"
#include "PeloraFormListEntry.h"
#include "RealmDBHandler.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The forms list: every saved form newest first, with rename, copy and delete.
class PeloraFormListLocalStore {
public:
    // Every stored form, newest first, as a list entry: id, name, template and
    // fill counts, without rows (see PeloraFormListEntry).
    std::optional<QList<PeloraFormListEntry>>
    allForms(std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // Sets formName and the value of the form's first "Form name" row to the
    // name without blanks around it, in one transaction. An id that is not
    // stored changes nothing. A name of blanks only, or one that
    // NameRule::fileNameProblem refuses, is refused with invalidName and
    // writes nothing: the name becomes a file name.
    std::optional<DatabaseError> rename(const QString &formId, const QString &typedName,
                                        std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // Stores a copy under a new id (template name or "PeloraForm", "_", the
    // timestamp; "_2", "_3", … when that id is taken), named after its id. Each
    // copied row is keyed by the new id, "_" and its template copy's title; a
    // row without a title by the new id in place of the source id in its key.
    std::optional<DatabaseError> copy(const QString &formId,
                                      std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // Deletes the form with its rows and their template copies, all or nothing.
    std::optional<DatabaseError> remove(const QString &formId,
                                         std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // Now as "ddMMMyyyy_HHmmss" in the device's locale and time zone (FormTimestamp).
    static QString timestamp();

    // Whole saved forms (rows and template copies) of exactly this template,
    // newest first: what an export of one template's forms needs.
    std::optional<QList<PeloraFormEntity>>
    forms(const std::optional<QString> &templateName,
          std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // The number of saved forms, in all and per template, without reading any rows.
    std::optional<PeloraFormCounts>
    formCounts(std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;
};
