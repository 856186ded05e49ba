/*
 * Looks up record types and list fill indexes by name, and checks a configuration before it is
 * opened. problem() stops at the first reason it finds. It checks, in this order: the file path,
 * the schema version range, duplicate or invalid types, links to absent types, the cache size, the
 * field indexes and then the list fill indexes. An empty string means no reason was found.
 */
#include "ObjectDatabaseConfiguration.h"

#include <QSet>

// Linear search that returns the first type with the name, or null. problem() rejects repeated
// names, so a valid configuration has at most one match.
const ObjectTypeDescription *ObjectDatabaseConfiguration::type(const QString &name) const
{
    for (const auto &t : types) {
        if (t.name() == name)
            return &t;
    }
    return nullptr;
}

const ObjectListFillIndex *ObjectDatabaseConfiguration::listFillIndex(const QString &typeName, const QString &listField,
                                                                      const QString &textField) const
{
    for (const auto &index : listFillIndexes) {
        if (index.type == typeName && index.listField == listField && index.textField == textField)
            return &index;
    }
    return nullptr;
}

QString ObjectDatabaseConfiguration::problem() const
{
    if (filePath.isEmpty())
        return QStringLiteral("no database file was given");
    // Any version above INT32_MAX (2147483647) is refused, so 2147483648 fails here.
    if (schemaVersion > static_cast<std::uint64_t>(INT32_MAX))
        return QStringLiteral("schema version %1 is out of range").arg(schemaVersion);
    // The set of names is built in the same pass that finds duplicates, so the link check below
    // has every name available.
    QSet<QString> names;
    for (const auto &t : types) {
        if (names.contains(t.name()))
            return QStringLiteral("record type %1 is listed twice").arg(t.name());
        names.insert(t.name());
        const QString problem = t.problem();
        if (!problem.isEmpty())
            return problem;
    }
    // This is a second pass because a field may link to a type listed after its own.
    for (const auto &t : types) {
        for (const auto &f : t.fields()) {
            if (!f.linkedType.isEmpty() && !names.contains(f.linkedType))
                return QStringLiteral("%1.%2 links to %3, which is not in the schema")
                    .arg(t.name(), f.name, f.linkedType);
        }
    }
    if (cacheKilobytes < 0)
        return QStringLiteral("the page cache cannot be %1 KB").arg(cacheKilobytes);
    // A missing type and a field that is not text give the same message.
    for (const auto &index : fieldIndexes) {
        const ObjectTypeDescription *t = type(index.type);
        const ObjectFieldDescription *f = t ? t->field(index.field) : nullptr;
        if (!f || f->kind != ObjectFieldKind::Text)
            return QStringLiteral("%1 has no text field \"%2\" to index").arg(index.type, index.field);
    }
    for (const auto &index : listFillIndexes) {
        const ObjectTypeDescription *t = type(index.type);
        const ObjectFieldDescription *list = t ? t->field(index.listField) : nullptr;
        // Each lookup yields null once the one before it has failed. One condition therefore
        // covers a missing type, list field, linked type or text field.
        const ObjectTypeDescription *linked = list ? type(list->linkedType) : nullptr;
        const ObjectFieldDescription *text = linked ? linked->field(index.textField) : nullptr;
        if (!list || list->kind != ObjectFieldKind::LinkList || !text || text->kind != ObjectFieldKind::Text)
            return QStringLiteral("%1.%2 is no list of links to records with the text field \"%3\"")
                .arg(index.type, index.listField, index.textField);
    }
    return QString();
}
