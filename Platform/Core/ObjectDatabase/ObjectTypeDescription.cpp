/*
 * Holds a record type's name, its key field name and its ordered fields. columnFields and
 * listFields split the fields by isList and keep their order, field finds a field by name, and
 * problem checks that the description can be stored before the SQL layer builds names from it.
 */
#include "ObjectTypeDescription.h"

#include <QSet>

ObjectTypeDescription::ObjectTypeDescription(QString name, QString primaryKey, QList<ObjectFieldDescription> fields)
    : m_name(std::move(name)), m_primaryKey(std::move(primaryKey)), m_fields(std::move(fields))
{
}

QList<ObjectFieldDescription> ObjectTypeDescription::columnFields() const
{
    QList<ObjectFieldDescription> result;
    for (const auto &f : m_fields) {
        if (!f.isList())
            result.append(f);
    }
    return result;
}

QList<ObjectFieldDescription> ObjectTypeDescription::listFields() const
{
    QList<ObjectFieldDescription> result;
    for (const auto &f : m_fields) {
        if (f.isList())
            result.append(f);
    }
    return result;
}

const ObjectFieldDescription *ObjectTypeDescription::field(const QString &name) const
{
    // Returns the first field with that name; the pointer points into m_fields and stays valid
    // only while this description lives unchanged.
    for (const auto &f : m_fields) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

QString ObjectTypeDescription::problem() const
{
    // Names become quoted SQL identifiers; "_" starts the layer's own columns,
    // "." joins a type and a list field into a child table's name.
    auto badName = [](const QString &n) {
        return n.isEmpty() || n.startsWith(QLatin1Char('_')) || n.contains(QLatin1Char('.')) ||
               n.contains(QChar(0));
    };
    if (badName(m_name))
        return QStringLiteral("record type name \"%1\" is not usable").arg(m_name);
    QSet<QString> seen;
    // The checks run in field order, and only the first problem found is reported.
    for (const auto &f : m_fields) {
        if (badName(f.name))
            return QStringLiteral("field name \"%1\" of %2 is not usable").arg(f.name, m_name);
        if (seen.contains(f.name))
            return QStringLiteral("field \"%1\" of %2 is declared twice").arg(f.name, m_name);
        seen.insert(f.name);
        const bool link = f.kind == ObjectFieldKind::Link || f.kind == ObjectFieldKind::LinkList;
        // Link kinds need a target type and every other kind must have none; a mismatch either way
        // fails.
        if (link == f.linkedType.isEmpty())
            return QStringLiteral("field \"%1\" of %2 has a wrong link target").arg(f.name, m_name);
    }
    const ObjectFieldDescription *key = field(m_primaryKey);
    // The key must be an existing field, and bytes, link and list fields are refused.
    if (!key || key->kind != ObjectFieldKind::Text)
        return QStringLiteral("primary key \"%1\" of %2 is not a text field").arg(m_primaryKey, m_name);
    return QString();
}
