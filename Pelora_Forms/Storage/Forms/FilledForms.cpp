/*
 * Holds the queries and transactions behind the filled-form stores. Reads yield none when the
 * database read fails; writes run inside one db.write whose outcome becomes a DatabaseError.
 * Deletion goes through key-only views of a form and its rows and through removeRow, which spares
 * keyless records and template-row keys. save and saveNew check row keys with rowKeyProblem before
 * anything is added, and save compares the stored form with the new one to drop the rows it no
 * longer lists.
 */
#include "FilledForms.h"

#include "PeloraFormHeader.h"
#include "RecordKeys.h"

#include <QHash>
#include <QSet>

namespace {

// The keys a form links to: its rows and their template copies, nothing else.
struct CopyKey {
    std::optional<QString> primaryId;

    static constexpr const char *objectTypeName = "PeloraFormTemplate";
    static QString primaryKey() { return QStringLiteral("primaryId"); }
    static constexpr auto objectFields() { return std::make_tuple(objectField("primaryId", &CopyKey::primaryId)); }
};

// A row mapped to its own key and its copy's key only, enough to delete both without reading their
// contents.
struct RowKeys {
    std::optional<CopyKey> rowTemplate;
    std::optional<QString> primaryId;

    static constexpr const char *objectTypeName = "PeloraFormRowEntity";
    static QString primaryKey() { return QStringLiteral("primaryId"); }
    static constexpr auto objectFields()
    {
        return std::make_tuple(objectField("rowTemplate", &RowKeys::rowTemplate),
                               objectField("primaryId", &RowKeys::primaryId));
    }
};

// A form mapped to its id and its rows' keys, for deletion and pruning.
struct FormRowKeys {
    QList<RowKeys> rowEntities;
    std::optional<QString> formId;

    static constexpr const char *objectTypeName = "PeloraFormEntity";
    static QString primaryKey() { return QStringLiteral("formId"); }
    static constexpr auto objectFields()
    {
        return std::make_tuple(objectField("rowEntities", &FormRowKeys::rowEntities),
                               objectField("formId", &FormRowKeys::formId));
    }
};

// Deletes a form's row and its template copy, unless they are among the keys
// kept. A row or copy without a key stays: the one record without a key is
// shared by the untitled rows of every form that has one. A copy under a
// template-row key stays too: it is a template's row, which a form stored
// before keys were checked may link to.
void removeRow(WriteTransaction &t, const RowKeys &row, const QSet<QString> &keptRows = {},
               const QSet<QString> &keptCopies = {})
{
    // A row without a copy, or a copy without a key, gives no copy key, so nothing is removed for
    // the copy.
    const std::optional<QString> copyKey = row.rowTemplate ? row.rowTemplate->primaryId : std::nullopt;
    if (copyKey && !keptCopies.contains(*copyKey) && !RecordKeys::isTemplateRowKey(copyKey))
        t.remove<PeloraFormTemplate>(copyKey);
    if (row.primaryId && !keptRows.contains(*row.primaryId))
        t.remove<PeloraFormRowEntity>(row.primaryId);
}

template <class R> ObjectQuery<R> ordered(ObjectQuery<R> query, bool newestFirst)
{
    return newestFirst ? query.newestFirst() : query.insertionOrder();
}

} // namespace

std::optional<QList<PeloraFormListEntry>> FilledForms::entries(const ObjectDatabase &db, bool newestFirst)
{
    // Headers and fills are read in the same chosen order so the loop below can pair them by
    // position.
    auto headers = db.objects<PeloraFormHeader>(ordered(ObjectQuery<PeloraFormHeader>(), newestFirst));
    if (!headers)
        return std::nullopt;
    // The headers are read for this list only: their texts move into it.
    PeloraFormHeader *header = headers->data();
    // Moves the texts out of header[at], so its formId must be compared or read before this runs,
    // as both loops do.
    auto entry = [&](qsizetype at, const ObjectListFill &fill) {
        PeloraFormHeader &h = header[at];
        return PeloraFormListEntry{std::move(h.formId), std::move(h.formName), std::move(h.template_), fill.entries,
                                   fill.filled};
    };
    const auto fills = db.listFill(&PeloraFormEntity::rowEntities, &PeloraFormRowEntity::checkedInValue,
                                   ordered(ObjectQuery<PeloraFormEntity>(), newestFirst));
    if (!fills)
        return std::nullopt;
    // Both reads come in the same order, so entries pair up by position. Only
    // when another thread saved or deleted a form between the two reads do
    // they part, and then the rest is joined by key.
    QList<PeloraFormListEntry> result;
    result.reserve(headers->size());
    qsizetype at = 0;
    // Example: headers A, B, C against fills A, C (B deleted between the reads) pair A, then stop
    // at B, whose key differs from C's.
    for (; at < headers->size() && at < fills->size(); ++at) {
        const ObjectListFill &fill = fills->at(at);
        if (header[at].formId != fill.key)
            break;
        result.append(entry(at, fill));
    }
    // When every header paired, extra fills for forms saved after the header read are left out.
    if (at == headers->size())
        return result;
    // The unpaired fills are indexed by form key; a keyless form's fill is kept apart, the last
    // one seen winning.
    QHash<QString, ObjectListFill> byKey;
    std::optional<ObjectListFill> withoutKey;
    for (qsizetype i = at; i < fills->size(); ++i) {
        const ObjectListFill &fill = fills->at(i);
        if (fill.key)
            byKey.insert(*fill.key, fill);
        else
            withoutKey = fill;
    }
    for (; at < headers->size(); ++at) {
        const std::optional<QString> &key = header[at].formId;
        // In the example, B finds no fill and gets a default-constructed one, while C finds its
        // own.
        result.append(entry(at, key ? byKey.value(*key) : withoutKey.value_or(ObjectListFill())));
    }
    return result;
}

std::optional<PeloraFormCounts> FilledForms::counts(const ObjectDatabase &db)
{
    // One aggregate over the template index; no form is read.
    const auto groups = db.countsBy(&PeloraFormEntity::template_);
    if (!groups)
        return std::nullopt;
    PeloraFormCounts counts;
    for (const ObjectValueCount &group : *groups) {
        counts.total += group.count;
        // Forms without a template still count toward the total but get no per-template entry.
        if (group.value)
            counts.perTemplate.insert(*group.value, group.count);
    }
    return counts;
}

std::optional<QList<PeloraFormEntity>> FilledForms::forms(const ObjectDatabase &db,
                                                          const std::optional<QString> &templateName, bool newestFirst)
{
    return db.objects<PeloraFormEntity>(
        ordered(ObjectQuery<PeloraFormEntity>().equals(&PeloraFormEntity::template_, templateName), newestFirst));
}

std::optional<DatabaseError> FilledForms::remove(ObjectDatabase &db, const QString &formId)
{
    return DatabaseError::ofWrite(db.write([&](WriteTransaction &t) {
        // Only the key view is read, inside the write, so the rows deleted are exactly those
        // stored at that moment.
        const std::optional<FormRowKeys> form = t.object<FormRowKeys>(formId);
        if (!form)
            return;
        // Empty keep sets: every keyed row and copy goes, except copies under a template-row key.
        for (const RowKeys &row : form->rowEntities)
            removeRow(t, row);
        t.remove<PeloraFormEntity>(formId);
    }));
}

std::optional<QString> FilledForms::rowKeyProblem(const PeloraFormEntity &form)
{
    // Example: form id F1 gives own = "F1_"; the key F1_Name passes and F2_Name is refused.
    // Without a form id only the template-prefix test applies.
    const QString own = form.formId.value_or(QString()) + QLatin1Char('_');
    for (const PeloraFormRowEntity &row : form.rowEntities) {
        for (const std::optional<QString> &key :
             {row.primaryId, row.rowTemplate ? row.rowTemplate->primaryId : std::optional<QString>()}) {
            if (!key)
                continue;
            // The prefix test runs first, so such a key is reported for its prefix even when it
            // also starts with the form's own id.
            if (RecordKeys::isTemplateRowKey(key))
                return QStringLiteral("The form “%1” was not saved: its row key “%2” begins with “%3”, which only "
                                      "template rows have.")
                    .arg(form.formId.value_or(QString()), *key, RecordKeys::templateRowPrefix());
            if (form.formId && !key->startsWith(own))
                return QStringLiteral("The form “%1” was not saved: its row key “%2” does not begin with the form’s "
                                      "own id.")
                    .arg(*form.formId, *key);
        }
    }
    return std::nullopt;
}

std::optional<DatabaseError> FilledForms::saveNew(ObjectDatabase &db, PeloraFormEntity &form, const QString &timestamp)
{
    std::optional<DatabaseError> refused;
    // The work is done on a copy, so a cancelled or failed write leaves the caller's form as it
    // was.
    PeloraFormEntity stored = form;
    const auto failure = db.write([&](WriteTransaction &t) {
        // Chosen inside the write, so no other save can take the id meanwhile.
        const std::optional<QString> id = RecordKeys::newFormId(form.template_, timestamp, t);
        // Without an id the body adds nothing and returns.
        if (!id)
            return;
        stored.formId = *id;
        if (!stored.formName)
            stored.formName = *id;
        for (PeloraFormRowEntity &row : stored.rowEntities) {
            const std::optional<QString> title = row.rowTemplate ? row.rowTemplate->title : std::nullopt;
            // Untitled rows get no key; the copy takes the row's key, so later removal finds both
            // under one key.
            row.primaryId = title ? std::optional(RecordKeys::rowKey(*id, *title)) : std::nullopt;
            if (row.rowTemplate)
                row.rowTemplate->primaryId = row.primaryId;
        }
        // Generated keys get the same check as save, inside the write, so a refused form cancels
        // the whole transaction.
        if (const auto problem = rowKeyProblem(stored)) {
            refused = DatabaseError::invalidRowKey(*problem);
            t.cancel(*problem);
            return;
        }
        t.add(stored);
    });
    // refused is checked first, so the invalidRowKey reason takes precedence over whatever the
    // write returned.
    if (refused)
        return refused;
    if (failure)
        return DatabaseError::writeFailed(*failure);
    // Only a successful write hands the stored id and row keys back to the caller.
    form = std::move(stored);
    return std::nullopt;
}

std::optional<DatabaseError> FilledForms::save(ObjectDatabase &db, const PeloraFormEntity &form)
{
    // Checked before the write, so a bad key opens no transaction.
    if (const auto problem = rowKeyProblem(form))
        return DatabaseError::invalidRowKey(*problem);
    return DatabaseError::ofWrite(db.write([&](WriteTransaction &t) {
        // The stored form's keys are read before add replaces it; without a stored form there is
        // nothing to prune.
        const std::optional<FormRowKeys> before = t.object<FormRowKeys>(form.formId);
        if (!t.add(form) || !before)
            return;
        QSet<QString> rows;
        QSet<QString> copies;
        for (const PeloraFormRowEntity &row : form.rowEntities) {
            if (row.primaryId)
                rows.insert(*row.primaryId);
            if (row.rowTemplate && row.rowTemplate->primaryId)
                copies.insert(*row.rowTemplate->primaryId);
        }
        // Example: stored rows F1_A and F1_B, new form lists only F1_A: F1_B and its copy are
        // deleted, F1_A stays.
        for (const RowKeys &row : before->rowEntities)
            removeRow(t, row, rows, copies);
    }));
}
