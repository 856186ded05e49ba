#include "PeloraFormListLocalStore.h"

#include "FilledForms.h"
#include "FormBuilderConstants.h"
#include "FormTimestamp.h"
#include "NameRule.h"
#include "RecordKeys.h"

namespace {

// A copied row takes the key every filled row has: form id + "_" + its title.
// A copy without a title keeps the rest of its old key after the source
// form's id, so untitled rows stay apart; only a key not made from the
// source id falls back to its last "_"-piece.
QString copiedRowKey(const QString &sourceId, const QString &formId, const PeloraFormRowEntity &row)
{
    if (row.rowTemplate && row.rowTemplate->title)
        return RecordKeys::rowKey(formId, *row.rowTemplate->title);
    const QString sourcePrefix = sourceId + QLatin1Char('_');
    if (row.primaryId && row.primaryId->startsWith(sourcePrefix))
        return RecordKeys::rowKey(formId, row.primaryId->mid(sourcePrefix.size()));
    const QStringList pieces = row.primaryId.value_or(QString()).split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return row.primaryId.value_or(QString());
    return RecordKeys::rowKey(formId, pieces.last());
}

} // namespace

std::optional<QList<PeloraFormListEntry>>
PeloraFormListLocalStore::allForms(std::shared_ptr<ObjectDatabase> database) const
{
    if (!database)
        return std::nullopt;
    return FilledForms::entries(*database, true);
}

std::optional<DatabaseError> PeloraFormListLocalStore::rename(const QString &formId, const QString &typedName,
                                                              std::shared_ptr<ObjectDatabase> database) const
{
    // Blanks around a name are never meant, and blanks alone name nothing a
    // person could find in the list.
    const QString newName = typedName.trimmed();
    if (newName.isEmpty())
        return DatabaseError::invalidName(QStringLiteral("Please enter a name for the form."));
    // The form's name later names its PDF file.
    if (const auto problem = NameRule::fileNameProblem(newName))
        return DatabaseError::invalidName(*problem);
    if (!database)
        return DatabaseError::noDatabase();
    return DatabaseError::ofWrite(database->write([&](WriteTransaction &t) {
        std::optional<PeloraFormEntity> form = t.object<PeloraFormEntity>(formId);
        if (!form)
            return;
        form->formName = newName;
        for (PeloraFormRowEntity &row : form->rowEntities) {
            if (row.rowTemplate && row.rowTemplate->title == FormBuilderConstants::formName()) {
                row.checkedInValue = newName;
                break;
            }
        }
        t.add(*form);
    }));
}

std::optional<DatabaseError> PeloraFormListLocalStore::copy(const QString &formId,
                                                            std::shared_ptr<ObjectDatabase> database) const
{
    if (!database)
        return DatabaseError::noDatabase();
    return DatabaseError::ofWrite(database->write([&](WriteTransaction &t) {
        const std::optional<PeloraFormEntity> source = t.object<PeloraFormEntity>(formId);
        if (!source)
            return;
        // Chosen inside the transaction, so no other save can take the id meanwhile.
        const std::optional<QString> newId = RecordKeys::newFormId(source->template_, timestamp(), t);
        if (!newId)
            return;
        PeloraFormEntity copy;
        copy.formId = *newId;
        copy.formName = *newId;
        copy.template_ = source->template_;
        for (const PeloraFormRowEntity &sourceRow : source->rowEntities) {
            if (!sourceRow.primaryId || !sourceRow.rowTemplate)
                continue;
            PeloraFormRowEntity row = sourceRow;
            row.primaryId = copiedRowKey(formId, *newId, sourceRow);
            row.rowTemplate->primaryId = row.primaryId;
            copy.rowEntities.append(row);
        }
        if (const auto problem = FilledForms::rowKeyProblem(copy)) {
            t.cancel(*problem);
            return;
        }
        t.add(copy);
    }));
}

std::optional<DatabaseError> PeloraFormListLocalStore::remove(const QString &formId,
                                                              std::shared_ptr<ObjectDatabase> database) const
{
    if (!database)
        return DatabaseError::noDatabase();
    return FilledForms::remove(*database, formId);
}

QString PeloraFormListLocalStore::timestamp()
{
    return FormTimestamp::now();
}

std::optional<QList<PeloraFormEntity>> PeloraFormListLocalStore::forms(const std::optional<QString> &templateName,
                                                                       std::shared_ptr<ObjectDatabase> database) const
{
    if (!database)
        return std::nullopt;
    return FilledForms::forms(*database, templateName, true);
}

std::optional<PeloraFormCounts> PeloraFormListLocalStore::formCounts(std::shared_ptr<ObjectDatabase> database) const
{
    if (!database)
        return std::nullopt;
    return FilledForms::counts(*database);
}
