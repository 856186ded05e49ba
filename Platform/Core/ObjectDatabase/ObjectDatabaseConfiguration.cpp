#include "ObjectDatabaseConfiguration.h"

#include <QSet>

const ObjectTypeDescription *ObjectDatabaseConfiguration::type(const QString &name) const
{
    for (const auto &t : types) {
        if (t.name() == name)
            return &t;
    }
    return nullptr;
}

QString ObjectDatabaseConfiguration::problem() const
{
    if (filePath.isEmpty())
        return QStringLiteral("no database file was given");
    if (schemaVersion > static_cast<std::uint64_t>(INT32_MAX))
        return QStringLiteral("schema version %1 is out of range").arg(schemaVersion);
    QSet<QString> names;
    for (const auto &t : types) {
        if (names.contains(t.name()))
            return QStringLiteral("record type %1 is listed twice").arg(t.name());
        names.insert(t.name());
        const QString problem = t.problem();
        if (!problem.isEmpty())
            return problem;
    }
    for (const auto &t : types) {
        for (const auto &f : t.fields()) {
            if (!f.linkedType.isEmpty() && !names.contains(f.linkedType))
                return QStringLiteral("%1.%2 links to %3, which is not in the schema").arg(t.name(), f.name, f.linkedType);
        }
    }
    return QString();
}
