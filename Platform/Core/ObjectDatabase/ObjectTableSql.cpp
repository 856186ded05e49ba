/*
 * Turns one record type's description into the SQL the database layer runs for it. The constructor
 * builds the data statements once and stores them. Schema statements are built on each call, in
 * this order: createTable, then addColumnStatements for an older table, then createDependents once
 * the columns are complete. The upsert's conflict target and the unique key index use the same
 * ifnull expression, so the two must change together.
 */
#include "ObjectTableSql.h"

namespace {

const QLatin1String kIdColumn("\"_id\"");

// Gives the column type for a field kind. A list kind gives the type of its child table's "value"
// column, and a value outside the listed kinds falls back to BLOB.
QString sqlType(ObjectFieldKind kind)
{
    switch (kind) {
    case ObjectFieldKind::Text:
    case ObjectFieldKind::TextList:
        return QStringLiteral("TEXT");
    case ObjectFieldKind::Bytes:
    case ObjectFieldKind::BytesList:
        return QStringLiteral("BLOB");
    case ObjectFieldKind::Link:
    case ObjectFieldKind::LinkList:
        return QStringLiteral("INTEGER");
    }
    return QStringLiteral("BLOB");
}

} // namespace

ObjectTableSql::ObjectTableSql(const ObjectTypeDescription &type) : m_type(type), m_table(quoted(type.name()))
{
    QStringList columns;
    QStringList placeholders;
    QStringList updates;
    for (const auto &f : type.columnFields()) {
        const QString c = quoted(f.name);
        columns << c;
        placeholders << QStringLiteral("?");
        // On conflict, each column, the key included, is overwritten from excluded, which is the
        // row the INSERT would have added.
        updates << QStringLiteral("%1=excluded.%1").arg(c);
    }
    // Because _id comes first, column 0 of a selected row is the id and column i+1 is the i-th
    // column field.
    m_selectColumns = QStringList(QStringList{kIdColumn} + columns).join(QLatin1Char(','));
    m_select = QStringLiteral("SELECT %1 FROM %2").arg(m_selectColumns, m_table);
    // SQLite accepts this conflict target only because it matches the unique index from
    // createDependents exactly, so changing one expression alone breaks the upsert.
    const QString keyExpression = QStringLiteral("ifnull(%1,x'')").arg(quoted(type.primaryKey()));
    // Values bind by position in columnFields order. For example, for type Book with key title and
    // fields title and cover, this gives INSERT INTO "Book"("title","cover") VALUES(?,?) ON
    // CONFLICT(ifnull("title",x'')) DO UPDATE SET
    // "title"=excluded."title","cover"=excluded."cover" RETURNING "_id".
    m_upsert = QStringLiteral("INSERT INTO %1(%2) VALUES(%3) ON CONFLICT(%4) DO UPDATE SET %5 RETURNING %6")
                   .arg(m_table, columns.join(QLatin1Char(',')), placeholders.join(QLatin1Char(',')), keyExpression,
                        updates.join(QLatin1Char(',')), kIdColumn);
    m_deleteWhere = QStringLiteral("DELETE FROM %1").arg(m_table);
    for (const auto &f : type.listFields()) {
        const QString t = listTable(f.name);
        // BETWEEN includes both ends, and ordering by owner then position returns each owner's
        // entries together and in list order.
        m_lists.insert(f.name,
                       ListSql{QStringLiteral("SELECT \"owner\",\"value\" FROM %1 WHERE \"owner\" BETWEEN ?1 AND ?2 "
                                              "ORDER BY \"owner\",\"position\"")
                                   .arg(t),
                               QStringLiteral("SELECT \"owner\",\"value\" FROM %1 WHERE \"owner\"=?1 ORDER BY \"position\"")
                                   .arg(t),
                               QStringLiteral("DELETE FROM %1 WHERE \"owner\"=?1").arg(t),
                               QStringLiteral("INSERT INTO %1(\"owner\",\"position\",\"value\") VALUES(?1,?2,?3)").arg(t)});
    }
}

QString ObjectTableSql::quoted(const QString &identifier)
{
    QString escaped = identifier;
    // Each double quote is doubled so the name stays one identifier: a"b becomes "a""b".
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString ObjectTableSql::columnDefinition(const ObjectFieldDescription &field) const
{
    QString definition = quoted(field.name) + QLatin1Char(' ') + sqlType(field.kind);
    // Only single links get a reference here, and the column has no NOT NULL, so NULL marks an
    // absent link.
    if (field.kind == ObjectFieldKind::Link)
        definition += QStringLiteral(" REFERENCES %1(\"_id\") ON DELETE SET NULL").arg(quoted(field.linkedType));
    return definition;
}

QString ObjectTableSql::listTable(const QString &field) const
{
    // The dot sits inside the quotes, so Book and tags give the single identifier "Book.tags", not
    // a schema-qualified name.
    return quoted(m_type.name() + QLatin1Char('.') + field);
}

QString ObjectTableSql::createTable() const
{
    QStringList definitions{QStringLiteral("\"_id\" INTEGER PRIMARY KEY")};
    for (const auto &f : m_type.columnFields())
        definitions << columnDefinition(f);
    // IF NOT EXISTS leaves an existing table as it is, even when it lacks columns;
    // addColumnStatements adds those.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1(%2)").arg(m_table, definitions.join(QLatin1Char(',')));
}

QStringList ObjectTableSql::createDependents() const
{
    QStringList statements;
    statements << QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2(ifnull(%3,x''))")
                      .arg(quoted(m_type.name() + QStringLiteral("._key")), m_table, quoted(m_type.primaryKey()));
    for (const auto &f : m_type.columnFields()) {
        // Deleting a linked record looks its referrers up through this index.
        if (f.kind == ObjectFieldKind::Link)
            statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                              .arg(quoted(m_type.name() + QStringLiteral("._link.") + f.name), m_table, quoted(f.name));
    }
    for (const auto &f : m_type.listFields()) {
        QString value = QStringLiteral("\"value\" %1 NOT NULL").arg(sqlType(f.kind));
        if (f.kind == ObjectFieldKind::LinkList)
            value += QStringLiteral(" REFERENCES %1(\"_id\") ON DELETE CASCADE").arg(quoted(f.linkedType));
        statements << QStringLiteral("CREATE TABLE IF NOT EXISTS %1(\"owner\" INTEGER NOT NULL REFERENCES %2(\"_id\") "
                                     "ON DELETE CASCADE, \"position\" INTEGER NOT NULL, %3, "
                                     "PRIMARY KEY(\"owner\",\"position\"))%4")
                          .arg(listTable(f.name), m_table, value,
                               // Small values live in the key's own b-tree; pictures stay
                               // out of it, or every key comparison would copy them.
                               f.kind == ObjectFieldKind::BytesList ? QString() : QStringLiteral(" WITHOUT ROWID"));
        // Lets the cascade from a deleted linked record find the entries pointing at it without
        // scanning the whole child table.
        if (f.kind == ObjectFieldKind::LinkList)
            statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(\"value\")")
                              .arg(quoted(m_type.name() + QStringLiteral("._list.") + f.name),
                                   listTable(f.name));
    }
    return statements;
}

QStringList ObjectTableSql::addColumnStatements(const QStringList &existingColumns) const
{
    QStringList statements;
    for (const auto &f : m_type.columnFields()) {
        // Compares plain, unquoted field names, and a column that is already there is never
        // altered.
        if (!existingColumns.contains(f.name))
            statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(m_table, columnDefinition(f));
    }
    return statements;
}

QStringList ObjectTableSql::listTables() const
{
    QStringList tables;
    // Unlike listTable, these names are not quoted, for example Book.tags.
    for (const auto &f : m_type.listFields())
        tables << m_type.name() + QLatin1Char('.') + f.name;
    return tables;
}

