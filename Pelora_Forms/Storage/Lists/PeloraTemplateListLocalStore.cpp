/*
 * Lists and deletes templates straight from the stored template rows, picking them out by
 * RecordKeys::templateRowPrefix(). Rows whose keys lack that prefix, such as the copies held by
 * filled forms, are neither listed nor deleted.
 */
#include "PeloraTemplateListLocalStore.h"

#include "RecordKeys.h"

namespace {

// A template row's key and template name: all the list needs.
struct TemplateRowName {
    std::optional<QString> primaryId;
    std::optional<QString> templateName;

    // Reads the stored PeloraFormTemplate objects under their primaryId key, naming only these two
    // fields.
    static constexpr const char *objectTypeName = "PeloraFormTemplate";
    static QString primaryKey() { return QStringLiteral("primaryId"); }
    static constexpr auto objectFields()
    {
        return std::make_tuple(objectField("primaryId", &TemplateRowName::primaryId),
                               objectField("templateName", &TemplateRowName::templateName));
    }
};

} // namespace

std::optional<QList<Template>> PeloraTemplateListLocalStore::templates(std::shared_ptr<ObjectDatabase> database) const
{
    if (!database)
        return std::nullopt;
    // Newest row first, with no merging here, so a template with three rows gives three equal
    // entries.
    const auto rows = database->objects<TemplateRowName>(
        ObjectQuery<TemplateRowName>()
            .hasPrefix(&TemplateRowName::primaryId, RecordKeys::templateRowPrefix())
            .newestFirst());
    // A failed query returns none, like a missing database, rather than an empty list.
    if (!rows)
        return std::nullopt;
    QList<Template> result;
    result.reserve(rows->size());
    for (const TemplateRowName &row : *rows) {
        // Rows without a template name are skipped, so the result can be shorter than the rows
        // read.
        if (row.templateName)
            result.append(Template{row.templateName});
    }
    return result;
}

std::optional<DatabaseError> PeloraTemplateListLocalStore::deleteTemplate(const QString &templateName,
                                                                          std::shared_ptr<ObjectDatabase> database) const
{
    if (!database)
        return DatabaseError::noDatabase();
    return DatabaseError::ofWrite(database->write([&](WriteTransaction &t) {
        // Both conditions must hold: a row goes only if it has the template prefix and exactly
        // this name, which leaves filled forms untouched.
        t.removeAll(ObjectQuery<PeloraFormTemplate>()
                        .hasPrefix(&PeloraFormTemplate::primaryId, RecordKeys::templateRowPrefix())
                        .equals(&PeloraFormTemplate::templateName, templateName));
    }));
}
