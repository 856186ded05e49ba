#include "FilledForms.h"

#include "PeloraFormHeader.h"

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
// shared by the untitled rows of every form that has one.
void removeRow(WriteTransaction &t, const RowKeys &row, const QSet<QString> &keptRows = {},
               const QSet<QString> &keptCopies = {})
{
    if (row.rowTemplate && row.rowTemplate->primaryId && !keptCopies.contains(*row.rowTemplate->primaryId))
        t.remove<PeloraFormTemplate>(row.rowTemplate->primaryId);
    if (row.primaryId && !keptRows.contains(*row.primaryId))
        t.remove<PeloraFormRowEntity>(row.primaryId);
}

template <class R>
ObjectQuery<R> ordered(ObjectQuery<R> query, bool newestFirst)
{
    return newestFirst ? query.newestFirst() : query.insertionOrder();
}

} // namespace

std::optional<QList<PeloraFormListEntry>> FilledForms::entries(const ObjectDatabase &db, bool newestFirst)
{
    const auto headers = db.objects<PeloraFormHeader>(ordered(ObjectQuery<PeloraFormHeader>(), newestFirst));
    if (!headers)
        return std::nullopt;
    const auto fills = db.listFill(&PeloraFormEntity::rowEntities, &PeloraFormRowEntity::checkedInValue);
    if (!fills)
        return std::nullopt;
    // Joined by key, not by position: another thread may save a form between the two reads.
    QHash<QString, ObjectListFill> byKey;
    std::optional<ObjectListFill> withoutKey;
    byKey.reserve(fills->size());
    for (const ObjectListFill &fill : *fills) {
        if (fill.key)
            byKey.insert(*fill.key, fill);
        else
            withoutKey = fill;
    }
    QList<PeloraFormListEntry> result;
    result.reserve(headers->size());
    for (const PeloraFormHeader &header : *headers) {
        const ObjectListFill fill = header.formId ? byKey.value(*header.formId) : withoutKey.value_or(ObjectListFill());
        result.append({header.formId, header.formName, header.template_, fill.entries, fill.filled});
    }
    return result;
}

std::optional<PeloraFormCounts> FilledForms::counts(const ObjectDatabase &db)
{
    const auto headers = db.objects<PeloraFormHeader>();
    if (!headers)
        return std::nullopt;
    PeloraFormCounts counts;
    counts.total = headers->size();
    for (const PeloraFormHeader &header : *headers) {
        if (header.template_)
            ++counts.perTemplate[*header.template_];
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
        const std::optional<FormRowKeys> form = t.object<FormRowKeys>(formId);
        if (!form)
            return;
        for (const RowKeys &row : form->rowEntities)
            removeRow(t, row);
        t.remove<PeloraFormEntity>(formId);
    }));
}

std::optional<DatabaseError> FilledForms::save(ObjectDatabase &db, const PeloraFormEntity &form)
{
    return DatabaseError::ofWrite(db.write([&](WriteTransaction &t) {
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
        for (const RowKeys &row : before->rowEntities)
            removeRow(t, row, rows, copies);
    }));
}
