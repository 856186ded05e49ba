#include "FormBuilderLocalStore.h"

#include "NameRule.h"
#include "RecordKeys.h"
#include "TemplateRowPlaces.h"

#include <QHash>
#include <QSet>

namespace {

// A template row's key, title and place: all a list of titles or a new
// order needs of the stored rows.
struct TemplateRowOutline {
    std::optional<QString> title;
    std::optional<QString> primaryId;
    std::optional<QString> templateName;
    std::optional<QString> position;

    static constexpr const char *objectTypeName = "PeloraFormTemplate";
    static QString primaryKey() { return QStringLiteral("primaryId"); }
    static constexpr auto objectFields()
    {
        using T = TemplateRowOutline;
        return std::make_tuple(objectField("title", &T::title), objectField("primaryId", &T::primaryId),
                               objectField("templateName", &T::templateName), objectField("position", &T::position));
    }
};

ObjectQuery<PeloraFormTemplate> templateRows()
{
    return TemplateRowPlaces::inOrder<PeloraFormTemplate>();
}

// The stored rows of one template, in its order; none when the read failed.
std::optional<QList<TemplateRowOutline>> placesOf(WriteTransaction &t, const std::optional<QString> &templateName)
{
    return t.objects<TemplateRowOutline>(
        TemplateRowPlaces::inOrder<TemplateRowOutline>().equals(&TemplateRowOutline::templateName, templateName));
}

// The place after the template's last row, for a row new to it.
std::optional<double> endOf(WriteTransaction &t, const std::optional<QString> &templateName)
{
    const std::optional<QList<TemplateRowOutline>> rows = placesOf(t, templateName);
    if (!rows)
        return std::nullopt;
    QList<std::optional<double>> places;
    for (const TemplateRowOutline &row : *rows)
        places.append(TemplateRowPlaces::number(row.position));
    return TemplateRowPlaces::after(places);
}

// Runs body in one write transaction. A refusal it returns cancels the
// transaction and is handed back as it is; a failed write as writeFailed.
template <class Body> std::optional<DatabaseError> writeOrRefuse(ObjectDatabase &db, Body body)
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
        // A row keeps its place; a new one goes to the end.
        if (const std::optional<TemplateRowOutline> kept = t.object<TemplateRowOutline>(key)) {
            stored.position = kept->position;
        } else if (const std::optional<double> end = endOf(t, row.templateName)) {
            stored.position = TemplateRowPlaces::text(*end);
        } else {
            return std::nullopt; // the read failed: the transaction is given up
        }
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
        QHash<QString, double> ends; // per template, the place for its next new row
        for (const PeloraFormTemplate &row : rows) {
            if (auto refused = refusal(row, t))
                return refused;
            PeloraFormTemplate stored = row;
            // A row keeps its place; new ones go to the end, in list order.
            const std::optional<TemplateRowOutline> kept =
                row.primaryId ? t.object<TemplateRowOutline>(row.primaryId) : std::nullopt;
            if (kept) {
                stored.position = kept->position;
            } else {
                const QString name = row.templateName.value_or(QString());
                if (!ends.contains(name)) {
                    const std::optional<double> end = endOf(t, row.templateName);
                    if (!end)
                        break;
                    ends.insert(name, *end);
                }
                stored.position = TemplateRowPlaces::text(ends.value(name));
                ends[name] += TemplateRowPlaces::gap;
            }
            if (!t.add(stored))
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
        const std::optional<QList<TemplateRowOutline>> stored = placesOf(t, templateName);
        if (!stored)
            return std::nullopt; // the read failed: the transaction is given up
        // The listed rows by key, each once, in the new order.
        QList<PeloraFormTemplate> listed;
        QList<QString> keys;
        QSet<QString> listedKeys;
        for (const PeloraFormTemplate &row : rows) {
            const std::optional<QString> key = RecordKeys::templateRowKey(row);
            if (!key || listedKeys.contains(*key))
                continue;
            listedKeys.insert(*key);
            listed.append(row);
            keys.append(*key);
        }
        // The stored rows the list leaves out go; the others keep their
        // places unless they moved. Rows stored before places were kept
        // are all given one now.
        QHash<QString, std::optional<double>> placeOf;
        bool unplaced = false;
        for (const TemplateRowOutline &row : *stored) {
            if (!row.primaryId || !listedKeys.contains(*row.primaryId)) {
                removeTemplateRow(t, row.primaryId);
                continue;
            }
            placeOf.insert(*row.primaryId, TemplateRowPlaces::number(row.position));
            unplaced = unplaced || !row.position;
        }
        QList<std::optional<double>> places;
        for (const QString &key : keys)
            places.append(unplaced ? std::nullopt : placeOf.value(key));
        const QList<std::optional<double>> moved = TemplateRowPlaces::reorder(places);
        for (qsizetype i = 0; i < listed.size(); ++i) {
            if (!moved.at(i))
                continue;
            const PeloraFormTemplate &row = listed.at(i);
            if (auto refused = refusal(row, t))
                return refused;
            // A row of another template moves here from its old key, as a save does.
            if (row.primaryId != keys.at(i))
                removeTemplateRow(t, row.primaryId);
            // Stored anew, as the newest row: the template list, newest row
            // first, then leads with the template just rearranged.
            if (placeOf.contains(keys.at(i)))
                removeTemplateRow(t, keys.at(i));
            PeloraFormTemplate written = row;
            written.primaryId = keys.at(i);
            written.position = TemplateRowPlaces::text(*moved.at(i));
            if (!t.add(written))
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
    const auto rows = database->objects<TemplateRowOutline>(
        TemplateRowPlaces::inOrder<TemplateRowOutline>().equals(&TemplateRowOutline::templateName, templateName));
    if (!rows)
        return std::nullopt;
    QStringList titles;
    for (const TemplateRowOutline &row : *rows)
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
