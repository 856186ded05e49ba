/*
 * Declares the private static helpers through which ObjectDatabase and WriteTransaction read and
 * write typed records, and defines their templates together with ObjectDatabase's typed members. A
 * read runs the filtered select through readRows, which places each row in a slot the caller owns.
 * complete then walks the fields. Text and bytes lists go through readListEntries. Links and link
 * lists collect (row id, slot) pairs; fillSlots groups these by id and passes them to readInto,
 * which reads those rows and completes them recursively. A write, add, stores linked records
 * first, depth first, then upserts the record with their row ids, and rewrites its lists only when
 * they changed.
 */
#pragma once

#include "ObjectDatabase.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

// Moves typed records between their C++ values and the tables of an
// ObjectDatabase. Reads work in batches: the records' own rows first, then
// each list table and each linked type in one range query (or one query per
// record when the records are few and far apart), so reading many records
// costs a few statements, not a few per record. Linked records are built
// straight into the links and lists that hold them.
class ObjectRecordIO {
    // Only the database and its write transactions use this; writes must run
    // inside a transaction.
    friend class ObjectDatabase;
    friend class WriteTransaction;

    // Every matching record, completely, in the filter's order; none after a reported failure.
    template <ObjectRecord R>
    static std::optional<QList<R>> readAll(const ObjectDatabase &db, const ObjectFilter &filter);
    // An empty outer value means the read failed; an engaged but empty inner value means that no
    // record has this key.
    template <ObjectRecord R>
    static std::optional<std::optional<R>> readOne(const ObjectDatabase &db, const std::optional<QString> &key);
    template <ObjectRecord R>
    static std::optional<qsizetype> count(const ObjectDatabase &db, const ObjectFilter &filter);
    template <ObjectRecord R>
    static bool forEachKey(const ObjectDatabase &db, const ObjectFilter &filter,
                           const std::function<void(const std::optional<QString> &)> &take);
    // Add-or-update by key, with everything the record links to. Must run
    // inside a write transaction. The record's row id, or none on failure.
    template <ObjectRecord R> static std::optional<qint64> add(const ObjectDatabase &db, const R &record);
    // The number of rows deleted from R's table, or none after a reported failure.
    template <ObjectRecord R> static std::optional<int> remove(const ObjectDatabase &db, const ObjectFilter &filter);
    template <ObjectRecord R, ObjectRecord L>
    static std::optional<QList<ObjectListFill>> listFill(const ObjectDatabase &db, const QString &listField,
                                                         const QString &textField, const ObjectFilter &filter);
    template <ObjectRecord R>
    static std::optional<QList<ObjectValueCount>> countsBy(const ObjectDatabase &db, const QString &field,
                                                           const ObjectFilter &filter);

    // The records of one read: their row ids, ascending or in the query's
    // order, and where each is built. Records are built in their final place (a
    // link's target inside its owner, a list's elements inside the list), so a
    // read of many records moves none of them around.
    template <ObjectRecord R> struct Loaded {
        // ids[i] and records[i] describe the same row, and position i in every LinkColumns vector
        // refers to that row too. readRows appends to all of them together to keep this true.
        std::vector<qint64> ids;
        std::vector<R *> records;
    };
    // Per link field, per record: the linked row id (0 when absent).
    using LinkColumns = std::vector<std::vector<qint64>>;

    template <ObjectRecord R> static const ObjectTypeDescription &description()
    {
        // A function-local static is initialised once, so each record type's description is built
        // on first use and then shared.
        static const ObjectTypeDescription made = ObjectTypeDescription::of<R>();
        return made;
    }

    // readRows sizes LinkColumns with this count, and complete consumes one column per Link field
    // in the same field order.
    template <ObjectRecord R> static int linkFieldCount()
    {
        int n = 0;
        forEachObjectField<R>([&](const auto &field) {
            if constexpr (ObjectFieldTraits<ObjectFieldMember<decltype(field)>>::kind == ObjectFieldKind::Link)
                ++n;
        });
        return n;
    }

    // Hands each of the statement's rows to `row`, in order; false, with the
    // failure kept as `what` says it, when a step fails.
    template <class Row>
    static bool stepRows(const ObjectDatabase &db, SqliteStatement &statement, const QString &what, Row row)
    {
        for (;;) {
            switch (statement.step()) {
            case SqliteStatement::Step::Done:
                return true;
            case SqliteStatement::Step::Error:
                db.failWithSqlite(ObjectDatabaseError::Code::ReadFailed, what);
                return false;
            // row takes no arguments; it reads the current row from the statement it captured.
            case SqliteStatement::Step::Row:
                row();
                break;
            }
        }
    }
    // Reads the statement's rows (columns: "_id", then the column fields) into
    // place(id), a fresh record; a row for which place gives null is skipped.
    template <ObjectRecord R, class Place>
    static bool readRows(const ObjectDatabase &db, SqliteStatement &statement, Loaded<R> &loaded, LinkColumns &links,
                         Place place);
    // Fills in the lists and links of loaded records.
    template <ObjectRecord R>
    static bool complete(const ObjectDatabase &db, const ObjectTableSql &sql, Loaded<R> &loaded,
                         const LinkColumns &links);
    // Reads the records with these row ids (ascending, distinct) into the slots
    // beside them (`targets`), completely. Per id, whether its record exists.
    template <ObjectRecord R>
    static std::optional<std::vector<char>> readInto(const ObjectDatabase &db, const std::vector<qint64> &ids,
                                                     const std::vector<R *> &targets);
    // The records that links and list entries name, as (row id, slot) pairs in
    // any order, the same id possibly more than once: each id is read once,
    // into its first slot, and copied into the others. Per use, whether its
    // record exists.
    template <ObjectRecord L>
    static std::optional<std::vector<char>> fillSlots(const ObjectDatabase &db,
                                                      const std::vector<std::pair<qint64, L *>> &uses);

    static bool isDense(const std::vector<qint64> &sortedIds);
    // Calls onEntry(recordIndex, statement) for every list entry of the given
    // owners, in list order; column 1 of the statement holds the value.
    static bool readListEntries(const ObjectDatabase &db, const ObjectTableSql::ListSql &sql,
                                const std::vector<qint64> &ownerIds,
                                const std::function<void(qsizetype, const SqliteStatement &)> &onEntry);
    // Replaces the owner's entries with `count` new ones, unless the stored
    // entries already are those (a re-saved form with its unchanged pictures
    // writes none of them again). A `fresh` owner, inserted just now, has
    // none to look at or replace.
    static bool writeListEntries(const ObjectDatabase &db, const ObjectTableSql::ListSql &sql, qint64 owner, bool fresh,
                                 qsizetype count, const std::function<void(SqliteStatement &, qsizetype)> &bindValue,
                                 const std::function<bool(const SqliteStatement &, qsizetype)> &storedAt);
    static std::optional<int> removeMatching(const ObjectDatabase &db, const ObjectTableSql &sql,
                                             const ObjectTypeDescription &type, const ObjectFilter &filter);
    static QString selectSql(const ObjectTableSql &sql, const ObjectTypeDescription &type, const ObjectFilter &filter,
                             QList<std::optional<QByteArray>> *values, QString *problem);
    // The same with its own "SELECT … FROM …".
    static QString selectSql(const QString &select, const ObjectTypeDescription &type, const ObjectFilter &filter,
                             QList<std::optional<QByteArray>> *values, QString *problem);
    struct ListFillSide {
        const ObjectTableSql &sql;
        const ObjectTypeDescription &type;
        QString field;
    };
    static std::optional<QList<ObjectListFill>> readListFill(const ObjectDatabase &db, const ListFillSide &owner,
                                                             const ListFillSide &linked, const ObjectFilter &filter);
    static bool readKeys(const ObjectDatabase &db, const ObjectTableSql &sql, const ObjectTypeDescription &type,
                         const ObjectFilter &filter, const std::function<void(const std::optional<QString> &)> &take);
    static std::optional<QList<ObjectValueCount>> readValueCounts(const ObjectDatabase &db, const ObjectTableSql &sql,
                                                                  const ObjectTypeDescription &type,
                                                                  const QString &field, const ObjectFilter &filter);
};

template <ObjectRecord R, class Place>
bool ObjectRecordIO::readRows(const ObjectDatabase &db, SqliteStatement &statement, Loaded<R> &loaded,
                              LinkColumns &links, Place place)
{
    // Resizing to the same size keeps what is already there. readInto's per-id loop therefore
    // builds one LinkColumns across calls, and its positions still match loaded.ids.
    links.resize(static_cast<size_t>(linkFieldCount<R>()));
    // One text pool per result column, indexed by column number, with column 0 for the id; the
    // pools last for this call only.
    std::vector<SqliteStatement::TextPool> pools(std::tuple_size_v<decltype(R::objectFields())> + 1);
    const QString what = QStringLiteral("Could not read %1").arg(QLatin1String(R::objectTypeName));
    return stepRows(db, statement, what, [&] {
        const qint64 id = statement.int64(0);
        // A skipped row adds nothing to loaded or links, so positions stay aligned.
        R *target = place(id);
        if (!target)
            return;
        loaded.ids.push_back(id);
        loaded.records.push_back(target);
        R &record = *target;
        // Columns follow field order starting at 1, after _id. List fields have no column here and
        // do not move the counter.
        int column = 1;
        size_t link = 0;
        forEachObjectField<R>([&](const auto &field) {
            using Member = ObjectFieldMember<decltype(field)>;
            constexpr ObjectFieldKind kind = ObjectFieldTraits<Member>::kind;
            if constexpr (kind == ObjectFieldKind::Text) {
                record.*(field.member) = statement.text(column, pools[static_cast<size_t>(column)]);
                ++column;
            } else if constexpr (kind == ObjectFieldKind::Bytes) {
                record.*(field.member) = statement.bytes(column++);
            } else if constexpr (kind == ObjectFieldKind::Link) {
                // A NULL link column is stored as 0, which complete treats as no link.
                links[link++].push_back(statement.isNull(column) ? 0 : statement.int64(column));
                ++column;
            }
        });
    });
}

template <ObjectRecord R>
bool ObjectRecordIO::complete(const ObjectDatabase &db, const ObjectTableSql &sql, Loaded<R> &loaded,
                              const LinkColumns &links)
{
    // With no records loaded, no list or link query runs.
    if (loaded.ids.empty())
        return true;
    bool ok = true;
    size_t link = 0;
    forEachObjectField<R>([&](const auto &field) {
        using Member = ObjectFieldMember<decltype(field)>;
        using Traits = ObjectFieldTraits<Member>;
        constexpr ObjectFieldKind kind = Traits::kind;
        if constexpr (kind == ObjectFieldKind::Link) {
            // The link counter advances before the ok check, so it stays matched to field order.
            const std::vector<qint64> &ids = links[link++];
            if (!ok)
                return;
            using L = typename Traits::LinkedType;
            std::vector<std::pair<qint64, L *>> uses;
            std::vector<size_t> owners;
            for (size_t i = 0; i < ids.size(); ++i) {
                if (ids[i]) {
                    // emplace builds an empty linked record inside the owner's own optional, and
                    // that address becomes the slot that fillSlots reads into, so nothing is
                    // copied afterwards.
                    uses.emplace_back(ids[i], &(loaded.records[i]->*(field.member)).emplace());
                    owners.push_back(i);
                }
            }
            const auto found = fillSlots<L>(db, uses);
            if (!found) {
                ok = false;
                return;
            }
            // A link whose record is gone reads as absent.
            for (size_t u = 0; u < uses.size(); ++u) {
                if (!(*found)[u])
                    (loaded.records[owners[u]]->*(field.member)).reset();
            }
        } else if constexpr (kind == ObjectFieldKind::TextList || kind == ObjectFieldKind::BytesList) {
            if (!ok)
                return;
            SqliteStatement::TextPool pool;
            // Entries arrive per owner in the order readListEntries gives them and are appended; a
            // stored NULL becomes an empty string or byte array.
            ok = readListEntries(db, sql.list(QLatin1String(field.name)), loaded.ids,
                                 [&](qsizetype index, const SqliteStatement &entry) {
                                     auto &list = loaded.records[static_cast<size_t>(index)]->*(field.member);
                                     if constexpr (kind == ObjectFieldKind::TextList)
                                         list.append(entry.text(1, pool).value_or(QString()));
                                     else
                                         list.append(entry.bytes(1).value_or(QByteArray()));
                                 });
        } else if constexpr (kind == ObjectFieldKind::LinkList) {
            if (!ok)
                return;
            using L = typename Traits::LinkedType;
            // The ids are gathered first so that each list can be sized once, before any element
            // is read.
            std::vector<std::vector<qint64>> perRecord(loaded.ids.size());
            ok = readListEntries(db, sql.list(QLatin1String(field.name)), loaded.ids,
                                 [&](qsizetype index, const SqliteStatement &entry) {
                                     perRecord[static_cast<size_t>(index)].push_back(entry.int64(1));
                                 });
            if (!ok)
                return;
            std::vector<std::pair<qint64, L *>> uses;
            for (size_t i = 0; i < perRecord.size(); ++i) {
                auto &list = loaded.records[i]->*(field.member);
                // The list is sized before data() is taken and is not resized until fillSlots
                // returns, so the element pointers stay valid while the nested reads fill them.
                list.resize(static_cast<qsizetype>(perRecord[i].size()));
                L *elements = list.data();
                for (size_t j = 0; j < perRecord[i].size(); ++j)
                    uses.emplace_back(perRecord[i][j], elements + j);
            }
            const auto found = fillSlots<L>(db, uses);
            if (!found) {
                ok = false;
                return;
            }
            // An entry whose record is gone leaves the list.
            size_t u = 0;
            for (size_t i = 0; i < perRecord.size(); ++i) {
                auto &list = loaded.records[i]->*(field.member);
                qsizetype removed = 0;
                // u walks uses in the order they were built: record by record, then entry by
                // entry. Each removal shifts later elements left, so removed is subtracted.
                // Example: ids [5,9,7] with 9 and 7 gone removes index 1, then index 2-1 = 1,
                // leaving [5].
                for (size_t j = 0; j < perRecord[i].size(); ++j, ++u) {
                    if (!(*found)[u])
                        list.removeAt(static_cast<qsizetype>(j) - removed++);
                }
            }
        }
    });
    return ok;
}

template <ObjectRecord R>
std::optional<std::vector<char>> ObjectRecordIO::readInto(const ObjectDatabase &db, const std::vector<qint64> &ids,
                                                          const std::vector<R *> &targets)
{
    std::vector<char> found(ids.size(), 0);
    if (ids.empty())
        return found;
    // With no table for R, nothing is read and the result is none.
    const ObjectTableSql *sql = db.tableSql<R>();
    if (!sql)
        return std::nullopt;
    Loaded<R> loaded;
    loaded.ids.reserve(ids.size());
    loaded.records.reserve(ids.size());
    LinkColumns links;
    size_t next = 0;
    // Rows come in ascending id order, so one pass over the wanted ids places them.
    auto place = [&](qint64 id) -> R * {
        while (next < ids.size() && ids[next] < id)
            ++next;
        if (next == ids.size() || ids[next] != id)
            return nullptr;
        found[next] = 1;
        return targets[next];
    };
    // The range query's ORDER BY gives place the ascending ids it relies on.
    if (isDense(ids)) {
        SqliteStatement statement = db.m_connection.prepare(
            sql->select() + QStringLiteral(" WHERE \"_id\" BETWEEN ?1 AND ?2 ORDER BY \"_id\""));
        if (!statement.isValid()) {
            db.failWithSqlite(ObjectDatabaseError::Code::ReadFailed, QStringLiteral("Could not prepare a read"));
            return std::nullopt;
        }
        statement.bind(1, ids.front());
        statement.bind(2, ids.back());
        if (!readRows(db, statement, loaded, links, place))
            return std::nullopt;
    } else {
        SqliteStatement statement = db.m_connection.prepare(sql->select() + QStringLiteral(" WHERE \"_id\"=?1"));
        if (!statement.isValid()) {
            db.failWithSqlite(ObjectDatabaseError::Code::ReadFailed, QStringLiteral("Could not prepare a read"));
            return std::nullopt;
        }
        // Ids are visited in ascending order, so next still only moves forward across the per-id
        // queries.
        for (qint64 id : ids) {
            statement.reset();
            statement.bind(1, id);
            if (!readRows(db, statement, loaded, links, place))
                return std::nullopt;
        }
    }
    // Links and lists are completed after every row is placed, one batch per field for all the
    // records together.
    if (!complete(db, *sql, loaded, links))
        return std::nullopt;
    return found;
}

template <ObjectRecord L>
std::optional<std::vector<char>> ObjectRecordIO::fillSlots(const ObjectDatabase &db,
                                                           const std::vector<std::pair<qint64, L *>> &uses)
{
    // Uses in id order; list entries and links mostly come that way already.
    std::vector<size_t> order(uses.size());
    for (size_t u = 0; u < uses.size(); ++u)
        order[u] = u;
    auto byId = [&](size_t a, size_t b) { return uses[a].first < uses[b].first; };
    // A stable sort keeps equal ids in use order, so the slot kept for each id is its first use.
    if (!std::is_sorted(order.begin(), order.end(), byId))
        std::stable_sort(order.begin(), order.end(), byId);
    // Example: uses (8,A), (3,B), (8,C) sort to B, A, C, giving ids [3,8] and firsts [B,A]. After
    // the read, C is assigned a copy of A.
    std::vector<qint64> ids;
    std::vector<L *> firsts;
    for (size_t u : order) {
        if (ids.empty() || ids.back() != uses[u].first) {
            ids.push_back(uses[u].first);
            firsts.push_back(uses[u].second);
        }
    }
    // Empty uses give empty ids, which readInto answers without any query.
    const auto found = readInto<L>(db, ids, firsts);
    if (!found)
        return std::nullopt;
    std::vector<char> present(uses.size(), 0);
    size_t at = 0;
    for (size_t u : order) {
        // order and ids both ascend, so at only moves forward, and every id in uses is in ids.
        while (ids[at] != uses[u].first)
            ++at;
        present[u] = (*found)[at];
        // The copy is made only after readInto has completed the first slot, its links and lists
        // included, so each copy is whole.
        if (present[u] && uses[u].second != firsts[at])
            *uses[u].second = *firsts[at];
    }
    return present;
}

template <ObjectRecord R>
std::optional<QList<R>> ObjectRecordIO::readAll(const ObjectDatabase &db, const ObjectFilter &filter)
{
    const ObjectTableSql *sql = db.tableSql<R>();
    if (!sql)
        return std::nullopt;
    QString problem;
    QList<std::optional<QByteArray>> values;
    const QString text = selectSql(*sql, description<R>(), filter, &values, &problem);
    if (!problem.isEmpty()) {
        db.fail(ObjectDatabaseError::Code::ReadFailed, problem);
        return std::nullopt;
    }
    SqliteStatement statement = db.m_connection.prepare(text);
    if (!statement.isValid()) {
        db.failWithSqlite(ObjectDatabaseError::Code::ReadFailed, QStringLiteral("Could not prepare a read"));
        return std::nullopt;
    }
    ObjectFilter::bindValues(statement, values);
    // The records themselves come in the query's order; only they need a home
    // of their own, everything they link to is built inside them.
    std::deque<R> records;
    // A deque keeps each emplaced record at its address; loaded.records and the later link and
    // list slots point into it.
    Loaded<R> loaded;
    LinkColumns links;
    if (!readRows(db, statement, loaded, links, [&](qint64) { return &records.emplace_back(); }))
        return std::nullopt;
    // The select statement is released before complete prepares its own statements.
    statement = SqliteStatement();
    if (!complete(db, *sql, loaded, links))
        return std::nullopt;
    QList<R> result;
    result.reserve(static_cast<qsizetype>(records.size()));
    // Records are moved out only after complete, once nothing else writes through those pointers.
    for (R &record : records)
        result.append(std::move(record));
    return result;
}

template <ObjectRecord R>
std::optional<std::optional<R>> ObjectRecordIO::readOne(const ObjectDatabase &db, const std::optional<QString> &key)
{
    ObjectFilter filter;
    // An equality filter on the primary key. The first record readAll returns is kept and any
    // others are dropped.
    filter.addCondition({ObjectFilter::Condition::Kind::Equals, R::primaryKey(), key});
    auto found = readAll<R>(db, filter);
    if (!found)
        return std::nullopt;
    if (found->isEmpty())
        return std::optional<R>();
    return std::optional<R>(std::move(found->first()));
}

template <ObjectRecord R>
std::optional<qsizetype> ObjectRecordIO::count(const ObjectDatabase &db, const ObjectFilter &filter)
{
    const ObjectTableSql *sql = db.tableSql<R>();
    if (!sql)
        return std::nullopt;
    QString problem;
    QList<std::optional<QByteArray>> values;
    const QString where = filter.whereClause(description<R>(), &values, &problem);
    if (!problem.isEmpty()) {
        db.fail(ObjectDatabaseError::Code::ReadFailed, problem);
        return std::nullopt;
    }
    SqliteStatement statement = db.m_connection.prepare(QStringLiteral("SELECT count(*) FROM ") + sql->table() + where);
    if (!statement.isValid()) {
        db.failWithSqlite(ObjectDatabaseError::Code::ReadFailed, QStringLiteral("Could not prepare a count"));
        return std::nullopt;
    }
    ObjectFilter::bindValues(statement, values);
    // count(*) always yields one row, so anything other than a row is a failure.
    if (statement.step() != SqliteStatement::Step::Row) {
        db.failWithSqlite(ObjectDatabaseError::Code::ReadFailed,
                          QStringLiteral("Could not count %1").arg(QLatin1String(R::objectTypeName)));
        return std::nullopt;
    }
    return static_cast<qsizetype>(statement.int64(0));
}

template <ObjectRecord R> std::optional<qint64> ObjectRecordIO::add(const ObjectDatabase &db, const R &record)
{
    // Write access is requested. Without a table nothing is stored, including linked records.
    const ObjectTableSql *sql = db.tableSql<R>(ObjectDatabase::Access::Write);
    if (!sql)
        return std::nullopt;
    // What the record links to is stored first, so its row ids can be written.
    bool ok = true;
    std::vector<qint64> linkIds;
    std::vector<std::vector<qint64>> linkListIds;
    // Recursion stops because linked types must not link back, as ObjectRecord requires. A record
    // reached through several links is upserted once per link.
    forEachObjectField<R>([&](const auto &field) {
        using Member = ObjectFieldMember<decltype(field)>;
        constexpr ObjectFieldKind kind = ObjectFieldTraits<Member>::kind;
        if (!ok)
            return;
        if constexpr (kind == ObjectFieldKind::Link) {
            const auto &linked = record.*(field.member);
            qint64 id = 0;
            // An absent link records 0, which is bound as NULL below.
            if (linked) {
                const auto added = add(db, *linked);
                ok = added.has_value();
                id = added.value_or(0);
            }
            linkIds.push_back(id);
        } else if constexpr (kind == ObjectFieldKind::LinkList) {
            std::vector<qint64> ids;
            for (const auto &element : record.*(field.member)) {
                const auto added = add(db, element);
                // A failed element stops this list, and ok makes every later field return at once.
                if (!added) {
                    ok = false;
                    return;
                }
                ids.push_back(*added);
            }
            linkListIds.push_back(std::move(ids));
        }
    });
    if (!ok)
        return std::nullopt;

    qint64 id = 0;
    // Example: the last inserted id is 12 before the upsert. Inserting row 13 gives 13 == 13 and
    // 12 != 13, so the record is fresh. Updating row 5 leaves 12, so it is not fresh. Updating row
    // 12 gives 12 == 12, but it was 12 before as well, so it is not fresh.
    bool fresh = false;
    {
        SqliteStatement statement = db.m_connection.prepare(sql->upsert());
        if (!statement.isValid()) {
            db.failWithSqlite(ObjectDatabaseError::Code::TransactionFailed,
                              QStringLiteral("Could not prepare a write"));
            return std::nullopt;
        }
        // Parameters are numbered from 1 in field order; list fields take no parameter.
        int parameter = 1;
        size_t link = 0;
        forEachObjectField<R>([&](const auto &field) {
            using Member = ObjectFieldMember<decltype(field)>;
            constexpr ObjectFieldKind kind = ObjectFieldTraits<Member>::kind;
            if constexpr (kind == ObjectFieldKind::Text || kind == ObjectFieldKind::Bytes) {
                statement.bind(parameter++, record.*(field.member));
            } else if constexpr (kind == ObjectFieldKind::Link) {
                const qint64 target = linkIds[link++];
                if (target)
                    statement.bind(parameter++, target);
                else
                    statement.bindNull(parameter++);
            }
        });
        // The connection's last inserted row id before this statement, read so that the test below
        // can tell an insert from an update.
        const qint64 insertedBefore = statement.lastInsertRowId();
        // The first step must produce a row; column 0 of that row is taken as the record's row id.
        if (statement.step() != SqliteStatement::Step::Row) {
            db.failWithSqlite(ObjectDatabaseError::Code::TransactionFailed,
                              QStringLiteral("Could not store %1").arg(QLatin1String(R::objectTypeName)));
            return std::nullopt;
        }
        id = statement.int64(0);
        if (!statement.run()) {
            db.failWithSqlite(ObjectDatabaseError::Code::TransactionFailed,
                              QStringLiteral("Could not store %1").arg(QLatin1String(R::objectTypeName)));
            return std::nullopt;
        }
        // Inserted rather than updated: its lists start empty (a deleted
        // record took its entries with it).
        fresh = statement.lastInsertRowId() == id && insertedBefore != id;
    }

    size_t linkList = 0;
    forEachObjectField<R>([&](const auto &field) {
        using Member = ObjectFieldMember<decltype(field)>;
        constexpr ObjectFieldKind kind = ObjectFieldTraits<Member>::kind;
        if (!ok)
            return;
        // Called only in the list branches, where field names a list.
        const auto &listSql = [&]() -> const ObjectTableSql::ListSql & { return sql->list(QLatin1String(field.name)); };
        if constexpr (kind == ObjectFieldKind::TextList || kind == ObjectFieldKind::BytesList) {
            const auto &values = record.*(field.member);
            // Each stored value in column 1 is checked with holds against the new value at the
            // same position.
            ok = writeListEntries(
                db, listSql(), id, fresh, values.size(),
                [&](SqliteStatement &statement, qsizetype i) { statement.bind(3, values.at(i)); },
                [&](const SqliteStatement &stored, qsizetype i) { return stored.holds(1, values.at(i)); });
        } else if constexpr (kind == ObjectFieldKind::LinkList) {
            // linkListIds holds one entry per LinkList field in field order, so this counter
            // matches the first pass.
            const std::vector<qint64> &ids = linkListIds[linkList++];
            ok = writeListEntries(
                db, listSql(), id, fresh, static_cast<qsizetype>(ids.size()),
                [&](SqliteStatement &statement, qsizetype i) { statement.bind(3, ids[static_cast<size_t>(i)]); },
                [&](const SqliteStatement &stored, qsizetype i) {
                    // A stored NULL never equals a row id, so it forces a rewrite.
                    return !stored.isNull(1) && stored.int64(1) == ids[static_cast<size_t>(i)];
                });
        }
    });
    if (!ok)
        return std::nullopt;
    return id;
}

template <ObjectRecord R>
std::optional<int> ObjectRecordIO::remove(const ObjectDatabase &db, const ObjectFilter &filter)
{
    const ObjectTableSql *sql = db.tableSql<R>(ObjectDatabase::Access::Write);
    if (!sql)
        return std::nullopt;
    return removeMatching(db, *sql, description<R>(), filter);
}

template <ObjectRecord R, ObjectRecord L>
std::optional<QList<ObjectListFill>> ObjectRecordIO::listFill(const ObjectDatabase &db, const QString &listField,
                                                              const QString &textField, const ObjectFilter &filter)
{
    const ObjectTableSql *owner = db.tableSql<R>();
    const ObjectTableSql *linked = db.tableSql<L>();
    // Both the owner type and the linked type need a table; if either is missing the result is
    // none.
    if (!owner || !linked)
        return std::nullopt;
    return readListFill(db, {*owner, description<R>(), listField}, {*linked, description<L>(), textField}, filter);
}

template <ObjectRecord R>
std::optional<QList<ObjectValueCount>> ObjectRecordIO::countsBy(const ObjectDatabase &db, const QString &field,
                                                                const ObjectFilter &filter)
{
    const ObjectTableSql *sql = db.tableSql<R>();
    if (!sql)
        return std::nullopt;
    return readValueCounts(db, *sql, description<R>(), field, filter);
}

template <ObjectRecord R>
bool ObjectRecordIO::forEachKey(const ObjectDatabase &db, const ObjectFilter &filter,
                                const std::function<void(const std::optional<QString> &)> &take)
{
    const ObjectTableSql *sql = db.tableSql<R>();
    // False when R has no table or when the key read fails.
    return sql && readKeys(db, *sql, description<R>(), filter, take);
}

// --- ObjectDatabase's typed members -----------------------------------------

template <ObjectRecord R> const ObjectTableSql *ObjectDatabase::tableSql(Access access) const
{
    // Tables are keyed by the C++ type, so a projection that shares an objectTypeName is looked up
    // with its own, smaller description.
    return tableSql(std::type_index(typeid(R)), ObjectRecordIO::description<R>(), access);
}

template <ObjectRecord R> std::optional<QList<R>> ObjectDatabase::objects(const ObjectQuery<R> &query) const
{
    // On the wrong thread nothing is read. The ReadScope spans the whole read, including the
    // nested link and list queries.
    if (!checkThread())
        return std::nullopt;
    const ReadScope scope(*this);
    return ObjectRecordIO::readAll<R>(*this, query.filter());
}

template <ObjectRecord R> std::optional<R> ObjectDatabase::object(const std::optional<QString> &key) const
{
    if (!checkThread())
        return std::nullopt;
    const ReadScope scope(*this);
    auto found = ObjectRecordIO::readOne<R>(*this, key);
    if (!found)
        return std::nullopt;
    // A failure and a missing record both come out as none.
    return std::move(*found);
}

template <ObjectRecord R> std::optional<qsizetype> ObjectDatabase::count(const ObjectQuery<R> &query) const
{
    if (!checkThread())
        return std::nullopt;
    const ReadScope scope(*this);
    return ObjectRecordIO::count<R>(*this, query.filter());
}

template <ObjectRecord R>
bool ObjectDatabase::forEachKey(const ObjectQuery<R> &query,
                                const std::function<void(const std::optional<QString> &)> &take) const
{
    if (!checkThread())
        return false;
    const ReadScope scope(*this);
    return ObjectRecordIO::forEachKey<R>(*this, query.filter(), take);
}

template <ObjectRecord R> bool ObjectDatabase::contains(const std::optional<QString> &key) const
{
    if (!checkThread())
        return false;
    ObjectFilter filter;
    filter.addCondition({ObjectFilter::Condition::Kind::Equals, R::primaryKey(), key});
    // A failed count reads as 0, so false means either no such record or a failed read.
    return ObjectRecordIO::count<R>(*this, filter).value_or(0) > 0;
}

template <ObjectRecord R>
std::optional<QList<ObjectValueCount>> ObjectDatabase::countsBy(std::optional<QString> R::*field,
                                                                const ObjectQuery<R> &query) const
{
    if (!checkThread())
        return std::nullopt;
    const ReadScope scope(*this);
    return ObjectRecordIO::countsBy<R>(*this, objectFieldName<R>(field), query.filter());
}

template <ObjectRecord R, ObjectRecord L>
std::optional<QList<ObjectListFill>> ObjectDatabase::listFill(QList<L> R::*list, std::optional<QString> L::*field,
                                                              const ObjectQuery<R> &query) const
{
    if (!checkThread())
        return std::nullopt;
    const ReadScope scope(*this);
    // Both member pointers become stored names; readListFill then checks the list and text fields
    // against the descriptions.
    return ObjectRecordIO::listFill<R, L>(*this, objectFieldName<R>(list), objectFieldName<L>(field), query.filter());
}

#include "WriteTransaction.h"
