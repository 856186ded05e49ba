/*
 * Runs the untyped SQL half of record reading and writing: batched reads of list entries,
 * rewriting of list entries only when they changed, and the filtered select, delete, key, count
 * and list-fill queries that the typed templates in the header wrap. Each function prepares its
 * statement on the database's connection, binds the values that whereClause collected, and steps
 * it. On any failure it records the error through fail or failWithSqlite and returns false or an
 * empty optional. Field names taken from filters or arguments are checked against the type's
 * description before any statement is prepared.
 */
#include "ObjectRecordIO.h"

#include "ObjectIndexSql.h"

// Needs a non-empty list sorted ascending; both callers return early on empty input. Example: 20
// ids spread over 1..140 give a span of 140 against 4*20+64 = 144, so one range query runs. Three
// ids at 1, 50 and 100 give a span of 100 against 76, so one query per id runs.
bool ObjectRecordIO::isDense(const std::vector<qint64> &sortedIds)
{
    // One range scan beats a query per id unless the ids are few and spread out.
    const qint64 span = sortedIds.back() - sortedIds.front() + 1;
    return span <= 4 * static_cast<qint64>(sortedIds.size()) + 64;
}

// Entries arrive grouped by owner. The owner is looked up only when it changes, so a long list
// costs one binary search, not one per entry.
bool ObjectRecordIO::readListEntries(const ObjectDatabase &db, const ObjectTableSql::ListSql &sql,
                                     const std::vector<qint64> &ownerIds,
                                     const std::function<void(qsizetype, const SqliteStatement &)> &onEntry)
{
    if (ownerIds.empty())
        return true;
    // Owner id -> record index, searched once per owner (entries come grouped by owner).
    std::vector<std::pair<qint64, qsizetype>> owners;
    owners.reserve(ownerIds.size());
    for (size_t i = 0; i < ownerIds.size(); ++i)
        owners.emplace_back(ownerIds[i], static_cast<qsizetype>(i));
    // Sorting pairs by (id, index) puts each id's smallest index first. The lookup below uses
    // index -1, so it lands on that first pair, and a repeated owner id feeds only its first
    // record.
    std::sort(owners.begin(), owners.end());

    auto fail = [&] {
        db.failWithSqlite(ObjectDatabaseError::Code::ReadFailed, QStringLiteral("Could not read a list"));
        return false;
    };
    auto consume = [&](SqliteStatement &statement) {
        // currentIndex starts at -1, so the first row always triggers a lookup. A row for an owner
        // that was not asked for keeps it at -1 and is skipped, and the next row is looked up
        // again.
        qint64 currentOwner = 0;
        qsizetype currentIndex = -1;
        for (;;) {
            const SqliteStatement::Step step = statement.step();
            if (step == SqliteStatement::Step::Done)
                return true;
            if (step == SqliteStatement::Step::Error)
                return false;
            const qint64 owner = statement.int64(0);
            if (owner != currentOwner || currentIndex < 0) {
                currentOwner = owner;
                const auto it = std::lower_bound(owners.begin(), owners.end(), std::make_pair(owner, qsizetype(-1)));
                currentIndex = (it != owners.end() && it->first == owner) ? it->second : -1;
                if (currentIndex < 0)
                    continue;
            }
            onEntry(currentIndex, statement);
        }
    };

    // Distinct ascending owner ids, used for the density test and for binding; repeated ids in
    // ownerIds collapse here.
    std::vector<qint64> sortedOwners;
    sortedOwners.reserve(owners.size());
    for (const auto &o : owners) {
        if (sortedOwners.empty() || sortedOwners.back() != o.first)
            sortedOwners.push_back(o.first);
    }
    // The range query returns the entries of every owner between the smallest and largest id,
    // including owners that were not asked for, and consume skips those. Example: owners 3 and 7
    // also read the entries of 4, 5 and 6.
    if (isDense(sortedOwners)) {
        SqliteStatement statement = db.m_connection.prepare(sql.selectRange);
        if (!statement.isValid())
            return fail();
        statement.bind(1, sortedOwners.front());
        statement.bind(2, sortedOwners.back());
        // A failed consume falls through to fail, which reports the error and yields false.
        return consume(statement) || fail();
    }
    SqliteStatement statement = db.m_connection.prepare(sql.selectOwner);
    if (!statement.isValid())
        return fail();
    // A single prepared statement serves every owner; it is reset before each new owner is bound.
    for (qint64 owner : sortedOwners) {
        statement.reset();
        statement.bind(1, owner);
        if (!consume(statement))
            return fail();
    }
    return true;
}

bool ObjectRecordIO::writeListEntries(const ObjectDatabase &db, const ObjectTableSql::ListSql &sql, qint64 owner,
                                      bool fresh, qsizetype count,
                                      const std::function<void(SqliteStatement &, qsizetype)> &bindValue,
                                      const std::function<bool(const SqliteStatement &, qsizetype)> &storedAt)
{
    auto fail = [&] {
        db.failWithSqlite(ObjectDatabaseError::Code::TransactionFailed, QStringLiteral("Could not store a list"));
        return false;
    };
    // A freshly inserted owner with no entries needs no statement at all.
    if (fresh && count == 0)
        return true;
    if (!fresh) {
        {
            // Walks the stored entries in order against the new ones. The list is kept only when
            // there are exactly count entries and each one matches. Example: stored [a,b] against
            // new [a,b,c] ends with same 2 < 3 and is rewritten. Stored [a,b,c] against new [a,b]
            // reaches same == count on the third row and is rewritten.
            SqliteStatement stored = db.m_connection.prepare(sql.selectOwner);
            if (!stored.isValid())
                return fail();
            stored.bind(1, owner);
            qsizetype same = 0;
            bool differs = false;
            for (;;) {
                const SqliteStatement::Step step = stored.step();
                if (step == SqliteStatement::Step::Error)
                    return fail();
                if (step == SqliteStatement::Step::Done)
                    break;
                if (same == count || !storedAt(stored, same)) {
                    differs = true;
                    break;
                }
                ++same;
            }
            if (!differs && same == count)
                return true;
        }
        // The stored-entries statement is destroyed before this point, when its scope closes. Any
        // difference replaces the whole list: every old entry is deleted, then every new one is
        // inserted.
        SqliteStatement clear = db.m_connection.prepare(sql.deleteOwner);
        if (!clear.isValid())
            return fail();
        clear.bind(1, owner);
        if (!clear.run())
            return fail();
    }
    // An owner whose new list is empty stops after the delete.
    if (count == 0)
        return true;
    SqliteStatement insert = db.m_connection.prepare(sql.insert);
    if (!insert.isValid())
        return fail();
    // Parameters 1 and 2 hold the owner and the zero-based position; bindValue fills parameter 3
    // with the value at that position.
    for (qsizetype i = 0; i < count; ++i) {
        insert.reset();
        insert.bind(1, owner);
        insert.bind(2, static_cast<qint64>(i));
        bindValue(insert, i);
        if (!insert.run())
            return fail();
    }
    return true;
}

QString ObjectRecordIO::selectSql(const ObjectTableSql &sql, const ObjectTypeDescription &type,
                                  const ObjectFilter &filter, QList<std::optional<QByteArray>> *values,
                                  QString *problem)
{
    return selectSql(sql.select(), type, filter, values, problem);
}

QString ObjectRecordIO::selectSql(const QString &select, const ObjectTypeDescription &type,
                                  const ObjectFilter &filter, QList<std::optional<QByteArray>> *values,
                                  QString *problem)
{
    // orderClause takes no type description, so the ByNumber field is checked here; only a
    // declared Text field can be ordered by number.
    if (filter.order() == ObjectFilter::Order::ByNumber) {
        const ObjectFieldDescription *field = type.field(filter.orderField());
        if (!field || field->kind != ObjectFieldKind::Text) {
            *problem = QStringLiteral("%1 has no text field \"%2\" to order by").arg(type.name(), filter.orderField());
            return QString();
        }
    }
    // Callers tell failure by a non-empty problem, not by the returned text.
    return select + filter.whereClause(type, values, problem) + filter.orderClause();
}

// Returns the number of rows the delete changed, or none after reporting the failure.
std::optional<int> ObjectRecordIO::removeMatching(const ObjectDatabase &db, const ObjectTableSql &sql,
                                                  const ObjectTypeDescription &type, const ObjectFilter &filter)
{
    QString problem;
    QList<std::optional<QByteArray>> values;
    const QString where = filter.whereClause(type, &values, &problem);
    if (!problem.isEmpty()) {
        db.fail(ObjectDatabaseError::Code::TransactionFailed, problem);
        return std::nullopt;
    }
    SqliteStatement statement = db.m_connection.prepare(sql.deleteWhere() + where);
    if (!statement.isValid()) {
        db.failWithSqlite(ObjectDatabaseError::Code::TransactionFailed, QStringLiteral("Could not prepare a delete"));
        return std::nullopt;
    }
    ObjectFilter::bindValues(statement, values);
    if (!statement.run()) {
        db.failWithSqlite(ObjectDatabaseError::Code::TransactionFailed,
                          QStringLiteral("Could not delete from %1").arg(type.name()));
        return std::nullopt;
    }
    return statement.changes();
}

// Builds nothing until it has checked two things: owner.field is a LinkList that points at
// linked's type, and linked.field is a Text field.
std::optional<QList<ObjectListFill>> ObjectRecordIO::readListFill(const ObjectDatabase &db, const ListFillSide &owner,
                                                                  const ListFillSide &linked,
                                                                  const ObjectFilter &filter)
{
    const ObjectFieldDescription *list = owner.type.field(owner.field);
    const ObjectFieldDescription *text = linked.type.field(linked.field);
    if (!list || list->kind != ObjectFieldKind::LinkList || list->linkedType != linked.type.name() || !text ||
        text->kind != ObjectFieldKind::Text) {
        db.fail(ObjectDatabaseError::Code::ReadFailed,
                QStringLiteral("%1.%2 is no list of links to %3 records with the text field \"%4\"")
                    .arg(owner.type.name(), owner.field, linked.type.name(), linked.field));
        return std::nullopt;
    }
    QString problem;
    QList<std::optional<QByteArray>> values;
    const QString where = filter.whereClause(owner.type, &values, &problem);
    if (!problem.isEmpty()) {
        db.fail(ObjectDatabaseError::Code::ReadFailed, problem);
        return std::nullopt;
    }
    // The filter picks the owners in a query of their own table alone, where
    // its unqualified column names cannot meet the linked type's.
    const QString owners = QStringLiteral("SELECT \"_id\" AS id,%1 AS key FROM %2%3")
                               .arg(ObjectTableSql::quoted(owner.type.primaryKey()), owner.sql.table(), where);
    // Only NewestFirst reverses the order. Every other order, ByNumber included, yields owners by
    // ascending row id, because the filter's own orderClause is not used here.
    const QString order = filter.order() == ObjectFilter::Order::NewestFirst ? QStringLiteral(" DESC") : QString();
    QString sql;
    // The stored-columns path runs only when the configuration names this exact owner type, list
    // field and text field. In the join path, LEFT JOINs give an owner with no entries one row
    // with 0 and 0. count(l.value) counts every entry, including one whose linked record is
    // missing. The CASE counts only entries whose linked text has a length above zero, so absent
    // or empty texts are left out.
    if (db.m_configuration.listFillIndex(owner.type.name(), owner.field, linked.field)) {
        // Kept by the database in the owners' own rows as the lists change.
        sql = QStringLiteral("SELECT \"_id\",%1,%2,%3 FROM %4%5 ORDER BY \"_id\"%6")
                  .arg(ObjectTableSql::quoted(owner.type.primaryKey()), ObjectIndexSql::entriesColumn(owner.field),
                       ObjectIndexSql::filledColumn(owner.field), owner.sql.table(), where, order);
    } else {
        // One pass over their list entries and the records those link to.
        sql = QStringLiteral("SELECT o.id,o.key,count(l.\"value\"),count(CASE WHEN length(t.%1)>0 THEN 1 END) "
                             "FROM (%2) AS o LEFT JOIN %3 AS l ON l.\"owner\"=o.id LEFT JOIN %4 AS t ON "
                             "t.\"_id\"=l.\"value\" GROUP BY o.id ORDER BY o.id%5")
                  .arg(ObjectTableSql::quoted(linked.field), owners, owner.sql.listTable(owner.field),
                       linked.sql.table(), order);
    }
    SqliteStatement statement = db.m_connection.prepare(sql);
    if (!statement.isValid()) {
        db.failWithSqlite(ObjectDatabaseError::Code::ReadFailed, QStringLiteral("Could not prepare a read"));
        return std::nullopt;
    }
    ObjectFilter::bindValues(statement, values);
    // Gathered where growing moves nothing, then placed once.
    std::deque<ObjectListFill> read;
    // Column 0, the row id, serves only for ordering; each result keeps the key, the entry count
    // and the filled count.
    if (!stepRows(db, statement, QStringLiteral("Could not read the lists of %1").arg(owner.type.name()), [&] {
            read.push_back({statement.text(1), static_cast<qsizetype>(statement.int64(2)),
                            static_cast<qsizetype>(statement.int64(3))});
        }))
        return std::nullopt;
    QList<ObjectListFill> result;
    result.reserve(static_cast<qsizetype>(read.size()));
    for (ObjectListFill &fill : read)
        result.append(std::move(fill));
    return result;
}

// Hands each matching record's primary key to take, in the filter's order, without reading any
// other column.
bool ObjectRecordIO::readKeys(const ObjectDatabase &db, const ObjectTableSql &sql, const ObjectTypeDescription &type,
                              const ObjectFilter &filter,
                              const std::function<void(const std::optional<QString> &)> &take)
{
    QString problem;
    QList<std::optional<QByteArray>> values;
    // The records' own query with only the key in its column list.
    const QString select =
        QStringLiteral("SELECT %1 FROM %2").arg(ObjectTableSql::quoted(type.primaryKey()), sql.table());
    const QString text = selectSql(select, type, filter, &values, &problem);
    if (!problem.isEmpty()) {
        db.fail(ObjectDatabaseError::Code::ReadFailed, problem);
        return false;
    }
    SqliteStatement statement = db.m_connection.prepare(text);
    if (!statement.isValid()) {
        db.failWithSqlite(ObjectDatabaseError::Code::ReadFailed, QStringLiteral("Could not prepare a read"));
        return false;
    }
    ObjectFilter::bindValues(statement, values);
    return stepRows(db, statement, QStringLiteral("Could not read the keys of %1").arg(type.name()),
                    [&] { take(statement.text(0)); });
}

// Only a declared Text field can be counted by.
std::optional<QList<ObjectValueCount>> ObjectRecordIO::readValueCounts(const ObjectDatabase &db,
                                                                       const ObjectTableSql &sql,
                                                                       const ObjectTypeDescription &type,
                                                                       const QString &field, const ObjectFilter &filter)
{
    const ObjectFieldDescription *counted = type.field(field);
    if (!counted || counted->kind != ObjectFieldKind::Text) {
        db.fail(ObjectDatabaseError::Code::ReadFailed,
                QStringLiteral("%1 has no text field \"%2\" to count by").arg(type.name(), field));
        return std::nullopt;
    }
    QString problem;
    QList<std::optional<QByteArray>> values;
    const QString where = filter.whereClause(type, &values, &problem);
    if (!problem.isEmpty()) {
        db.fail(ObjectDatabaseError::Code::ReadFailed, problem);
        return std::nullopt;
    }
    const QString column = ObjectTableSql::quoted(field);
    // GROUP BY collects every record that lacks the field into one group, which comes back with an
    // absent text.
    SqliteStatement statement = db.m_connection.prepare(
        QStringLiteral("SELECT %1,count(*) FROM %2%3 GROUP BY %1").arg(column, sql.table(), where));
    if (!statement.isValid()) {
        db.failWithSqlite(ObjectDatabaseError::Code::ReadFailed, QStringLiteral("Could not prepare a count"));
        return std::nullopt;
    }
    ObjectFilter::bindValues(statement, values);
    QList<ObjectValueCount> result;
    if (!stepRows(db, statement, QStringLiteral("Could not count %1 by %2").arg(type.name(), field),
                  [&] { result.append({statement.text(0), static_cast<qsizetype>(statement.int64(1))}); }))
        return std::nullopt;
    return result;
}
