#pragma once

#include "DatabaseError.h"
#include "LocalStoreProtocol.h"
#include "PeloraFormTemplate.h"
#include "RealmDBHandler.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class WriteTransaction;

// The rows of the templates. Each template row keeps its place in its
// template (see TemplateRowPlaces): a new order gives new places to the rows
// that moved and touches no other. Rows handed in are values made by the
// caller, not stored records; the places in them are the store's to set.
class FormBuilderLocalStore : public LocalStoreProtocol {
public:
    // Stores a new or edited row under "PeloraTemplate_" + title + "_" + template
    // name. The same key updates the row in its place; a new key goes to the end
    // of the template and the row's previous key (its primaryId) is deleted in
    // the same transaction. Refused, with nothing changed:
    //   saveError      no title or template name, or the key is another pair's
    //   invalidName    the template name breaks NameRule
    //   duplicateTitle another row of the template already has the title
    std::optional<DatabaseError>
    save(const PeloraFormTemplate &row,
         std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // Adds or updates every row by its primaryId, in list order, in one
    // transaction: all rows or none (a row that save would refuse for its
    // title, name or key refuses the whole list). New rows go to the end of
    // their template in list order; stored ones keep their places.
    std::optional<DatabaseError>
    saveAll(const QList<PeloraFormTemplate> &rows,
            std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // Deletes the template row stored under the row's primaryId; never a filled
    // form's row copy, nor the one record without a key.
    std::optional<DatabaseError>
    remove(const PeloraFormTemplate &row,
           std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // Stores the list's order as the order of the first row's template, in one
    // transaction: its stored rows the list leaves out are deleted, the rows
    // whose place changed (and rows new to it) are saved under their keys in
    // their new places, and every other row is left as it is. Rows without
    // title or template name are skipped; any other refusal or failure leaves
    // the template as it was.
    std::optional<DatabaseError>
    writeReordered(const QList<PeloraFormTemplate> &rows,
                   std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // Deletes every template row of the template (an absent name: the rows
    // without a template name).
    std::optional<DatabaseError> deleteTemplateRows(std::shared_ptr<ObjectDatabase> database,
                                                    const std::optional<QString> &templateName) const;

    // Every template row of every template, each template's in its order;
    // never a copy held by a filled form.
    std::optional<QList<PeloraFormTemplate>>
    fetchAll(std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // The titles of one template's rows, in the template's order.
    std::optional<QStringList>
    titles(const QString &templateName,
           std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // The row stored under the key, or none.
    std::optional<PeloraFormTemplate> fetch(std::shared_ptr<ObjectDatabase> database, const QString &key) const;
    std::optional<PeloraFormTemplate> fetch(const QString &key) const;

private:
    // Why the row can never be stored (no key, a name NameRule refuses), or none.
    static std::optional<DatabaseError> rowProblem(const PeloraFormTemplate &row);
    // Why the row cannot be stored under its key as things stand in `t`, or none.
    static std::optional<DatabaseError> refusal(const PeloraFormTemplate &row, WriteTransaction &t);
    static void removeTemplateRow(WriteTransaction &t, const std::optional<QString> &key);
};
