#include "FormBuilderLocalStore.h"

#include "NameRule.h"
#include "RecordKeys.h"

namespace {

// A template row's title: all a list of titles needs.
struct TemplateRowTitle {
    std::optional<QString> title;
    std::optional<QString> primaryId;
    std::optional<QString> templateName;

    static constexpr const char *objectTypeName = "PeloraFormTemplate";
    static QString primaryKey() { return QStringLiteral("primaryId"); }
    static constexpr auto objectFields()
    {
        using T = TemplateRowTitle;
        return std::make_tuple(objectField("title", &T::title), objectField("primaryId", &T::primaryId),
                               objectField("templateName", &T::templateName));
    }
};

ObjectQuery<PeloraFormTemplate> templateRows()
{
    return ObjectQuery<PeloraFormTemplate>().hasPrefix(&PeloraFormTemplate::primaryId, RecordKeys::templateRowPrefix());
}

// Runs body in one write transaction. A refusal it returns cancels the
// transaction and is handed back as it is; a failed write as writeFailed.
template <class Body>
std::optional<DatabaseError> writeOrRefuse(ObjectDatabase &db, Body body)
{
    std::optional<DatabaseError> refused;
    const auto failure = db.write([&](WriteTransaction &t) {
        refused = body(t);
        if (refused)
            t.cancel(refused->reason());
    });
    if (refused)
        return refused;
    return DatabaseError::ofWrite(failure);
}

} // namespace

std::optional<DatabaseError> FormBuilderLocalStore::rowProblem(const PeloraFormTemplate &row)
{
    if (!RecordKeys::templateRowKey(row))
        return DatabaseError::saveError(QStringLiteral("A template row needs a title and a template name."));
    if (const auto problem = NameRule::templateNameProblem(*row.templateName))
        return DatabaseError::invalidName(*problem);
    return std::nullopt;
}

std::optional<DatabaseError> FormBuilderLocalStore::refusal(const PeloraFormTemplate &row, WriteTransaction &t)
{
    if (auto problem = rowProblem(row))
        return problem;
    return RecordKeys::checkTemplateRow(row, t);
}

void FormBuilderLocalStore::removeTemplateRow(WriteTransaction &t, const std::optional<QString> &key)
{
    // Any other key (absent included) belongs to a filled form's row copy: left alone.
    if (!RecordKeys::isTemplateRowKey(key))
        return;
    t.remove<PeloraFormTemplate>(key);
}

std::optional<DatabaseError> FormBuilderLocalStore::save(const PeloraFormTemplate &row,
                                                         std::shared_ptr<ObjectDatabase> database) const
{
    // The row's own faults are told even without a database.
    if (auto problem = rowProblem(row))
        return problem;
    if (!database)
        return DatabaseError::noDatabase();
    const std::optional<QString> key = RecordKeys::templateRowKey(row);
    return writeOrRefuse(*database, [&](WriteTransaction &t) -> std::optional<DatabaseError> {
        if (auto refused = RecordKeys::checkTemplateRow(row, t))
            return refused;
        if (row.primaryId != key) {
            // A new row, or one whose title or template changed: it must not
            // take the place of another row without the user's say.
            if (t.contains<PeloraFormTemplate>(key))
                return DatabaseError::duplicateTitle(QStringLiteral("The template “%1” already has a row titled “%2”.")
                                                         .arg(*row.templateName, *row.title));
            removeTemplateRow(t, row.primaryId);
        }
        PeloraFormTemplate stored = row;
        stored.primaryId = key;
        t.add(stored);
        return std::nullopt;
    });
}

std::optional<DatabaseError> FormBuilderLocalStore::saveAll(const QList<PeloraFormTemplate> &rows,
                                                            std::shared_ptr<ObjectDatabase> database) const
{
    if (!database)
        return DatabaseError::noDatabase();
    return writeOrRefuse(*database, [&](WriteTransaction &t) -> std::optional<DatabaseError> {
        for (const PeloraFormTemplate &row : rows) {
            if (auto refused = refusal(row, t))
                return refused;
            if (!t.add(row))
                break;
        }
        return std::nullopt;
    });
}

std::optional<DatabaseError> FormBuilderLocalStore::remove(const PeloraFormTemplate &row,
                                                            std::shared_ptr<ObjectDatabase> database) const
{
    if (!database)
        return DatabaseError::noDatabase();
    return DatabaseError::ofWrite(database->write([&](WriteTransaction &t) { removeTemplateRow(t, row.primaryId); }));
}

std::optional<DatabaseError> FormBuilderLocalStore::writeReordered(const QList<PeloraFormTemplate> &rows,
                                                                   std::shared_ptr<ObjectDatabase> database) const
{
    if (!database)
        return DatabaseError::noDatabase();
    const std::optional<QString> templateName = rows.isEmpty() ? std::nullopt : rows.first().templateName;
    return writeOrRefuse(*database, [&](WriteTransaction &t) -> std::optional<DatabaseError> {
        t.removeAll(templateRows().equals(&PeloraFormTemplate::templateName, templateName));
        for (const PeloraFormTemplate &row : rows) {
            const std::optional<QString> key = RecordKeys::templateRowKey(row);
            if (!key)
                continue;
            if (auto refused = refusal(row, t))
                return refused;
            // A row of another template moves here from its old key, as a save does.
            if (row.primaryId != key)
                removeTemplateRow(t, row.primaryId);
            PeloraFormTemplate stored = row;
            stored.primaryId = key;
            if (!t.add(stored))
                break;
        }
        return std::nullopt;
    });
}

std::optional<DatabaseError> FormBuilderLocalStore::deleteTemplateRows(std::shared_ptr<ObjectDatabase> database,
                                                                       const std::optional<QString> &templateName) const
{
    if (!database)
        return DatabaseError::noDatabase();
    return DatabaseError::ofWrite(database->write([&](WriteTransaction &t) {
        t.removeAll(templateRows().equals(&PeloraFormTemplate::templateName, templateName));
    }));
}

std::optional<QList<PeloraFormTemplate>> FormBuilderLocalStore::fetchAll(std::shared_ptr<ObjectDatabase> database) const
{
    if (!database)
        return std::nullopt;
    return database->objects<PeloraFormTemplate>(templateRows());
}

std::optional<QStringList> FormBuilderLocalStore::titles(const QString &templateName,
                                                         std::shared_ptr<ObjectDatabase> database) const
{
    if (!database)
        return std::nullopt;
    const auto rows = database->objects<TemplateRowTitle>(
        ObjectQuery<TemplateRowTitle>()
            .hasPrefix(&TemplateRowTitle::primaryId, RecordKeys::templateRowPrefix())
            .equals(&TemplateRowTitle::templateName, templateName));
    if (!rows)
        return std::nullopt;
    QStringList titles;
    for (const TemplateRowTitle &row : *rows)
        titles.append(row.title.value_or(QString()));
    return titles;
}

std::optional<PeloraFormTemplate> FormBuilderLocalStore::fetch(std::shared_ptr<ObjectDatabase> database,
                                                               const QString &key) const
{
    if (!database)
        return std::nullopt;
    return database->object<PeloraFormTemplate>(key);
}

std::optional<PeloraFormTemplate> FormBuilderLocalStore::fetch(const QString &key) const
{
    return fetch(RealmDBHandler::shared().database(), key);
}
