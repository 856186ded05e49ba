#include "ObjectFilter.h"

#include "ObjectTableSql.h"
#include "ObjectTypeDescription.h"
#include "SqliteStatement.h"

QString ObjectFilter::whereClause(const ObjectTypeDescription &type, QList<std::optional<QByteArray>> *values,
                                  QString *problem) const
{
    QStringList parts;
    auto parameter = [&](std::optional<QByteArray> value) {
        values->append(std::move(value));
        return QStringLiteral("?%1").arg(values->size());
    };
    for (const auto &c : m_conditions) {
        const ObjectFieldDescription *field = type.field(c.field);
        if (!field || field->kind != ObjectFieldKind::Text) {
            if (problem)
                *problem = QStringLiteral("%1 has no text field \"%2\" to query").arg(type.name(), c.field);
            return QString();
        }
        const QString column = ObjectTableSql::quoted(c.field);
        const bool isKey = c.field == type.primaryKey();
        const std::optional<QByteArray> utf8 = c.value ? std::optional<QByteArray>(c.value->toUtf8()) : std::nullopt;
        if (c.kind == Condition::Kind::Equals) {
            // The key goes through the unique key index; absent equals absent.
            if (isKey)
                parts << QStringLiteral("ifnull(%1,x'')=ifnull(%2,x'')").arg(column, parameter(utf8));
            else
                parts << QStringLiteral("%1 IS %2").arg(column, parameter(utf8));
        } else if (isKey && utf8 && !utf8->isEmpty()) {
            // Texts compare byte by byte, so the keys beginning with P are exactly
            // those in [P, P with its last byte raised by one): a range of the key
            // index instead of a scan. An absent key is a blob there and falls outside.
            QByteArray upper = *utf8;
            upper[upper.size() - 1] = static_cast<char>(static_cast<unsigned char>(upper.back()) + 1);
            const QString key = QStringLiteral("ifnull(%1,x'')").arg(column);
            parts << QStringLiteral("%1>=%2 AND %1<%3").arg(key, parameter(utf8), parameter(upper));
        } else {
            // instr instead of LIKE/GLOB: no wildcards in user text, case kept.
            parts << QStringLiteral("instr(%1,%2)=1").arg(column, parameter(utf8.value_or(QByteArray(""))));
        }
    }
    if (parts.isEmpty())
        return QString();
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

void ObjectFilter::bindValues(SqliteStatement &statement, const QList<std::optional<QByteArray>> &values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        statement.bindUtf8(static_cast<int>(i + 1), values.at(i));
}

QString ObjectFilter::orderClause() const
{
    switch (m_order) {
    case Order::NewestFirst:
        return QStringLiteral(" ORDER BY \"_id\" DESC");
    case Order::ByNumber: {
        const QString column = ObjectTableSql::quoted(m_orderField);
        return QStringLiteral(" ORDER BY %1 IS NOT NULL,CAST(%1 AS REAL),\"_id\"").arg(column);
    }
    case Order::Insertion:
        break;
    }
    return QStringLiteral(" ORDER BY \"_id\"");
}
