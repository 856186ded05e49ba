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
// costs a few statements, not a few per record.
class ObjectRecordIO {
    // Only the database and its write transactions use this; writes must run
    // inside a transaction.
    friend class ObjectDatabase;
    friend class WriteTransaction;

    template <ObjectRecord R>
    static std::optional<QList<R>> readAll(const ObjectDatabase &db, const ObjectFilter &filter);
    template <ObjectRecord R>
    static std::optional<std::optional<R>> readOne(const ObjectDatabase &db, const std::optional<QString> &key);
    template <ObjectRecord R>
    static std::optional<qsizetype> count(const ObjectDatabase &db, const ObjectFilter &filter);
    // Add-or-update by key, with everything the record links to. Must run
    // inside a write transaction. The record's row id, or none on failure.
    template <ObjectRecord R>
    static std::optional<qint64> add(const ObjectDatabase &db, const R &record);
    template <ObjectRecord R>
    static std::optional<int> remove(const ObjectDatabase &db, const ObjectFilter &filter);
    template <ObjectRecord R, ObjectRecord L>
    static std::optional<QList<ObjectListFill>> listFill(const ObjectDatabase &db, const QString &listField,
                                                        const QString &textField, const ObjectFilter &filter);

    template <ObjectRecord R>
    struct Loaded {
        std::vector<qint64> ids;
        // Not one contiguous block: 200,000 rows would make one huge allocation
        // that goes back to the system after every read and must be faulted in again.
        std::deque<R> records;
    };
    // Per link field, per record: the linked row id (0 when absent).
    using LinkColumns = std::vector<std::vector<qint64>>;

    template <ObjectRecord R>
    static const ObjectTypeDescription &description()
    {
        static const ObjectTypeDescription made = ObjectTypeDescription::of<R>();
        return made;
    }

    template <ObjectRecord R>
    static int linkFieldCount()
    {
        int n = 0;
        forEachObjectField<R>([&](const auto &field) {
            if constexpr (ObjectFieldTraits<ObjectFieldMember<decltype(field)>>::kind == ObjectFieldKind::Link)
                ++n;
        });
        return n;
    }

    // Reads the statement's rows (columns: "_id", then the column fields). With
    // `wanted` (ascending ids, the statement also ascending) other rows are skipped.
    template <ObjectRecord R>
    static bool readRows(const ObjectDatabase &db, SqliteStatement &statement, Loaded<R> &loaded,
                         LinkColumns &links, const std::vector<qint64> *wanted = nullptr);
    // Hands out loaded records by id: a copy while the record is wanted again
    // later, the record itself at its last use.
    template <ObjectRecord R>
    class Handout {
    public:
        Handout(Loaded<R> &loaded, const std::vector<qint64> &uses)
            : m_loaded(loaded), m_remaining(loaded.ids.size()),
              m_contiguous(!loaded.ids.empty() &&
                           loaded.ids.back() - loaded.ids.front() + 1 == static_cast<qint64>(loaded.ids.size()))
        {
            for (qint64 id : uses) {
                const qsizetype at = indexOf(id);
                if (at >= 0)
                    ++m_remaining[static_cast<size_t>(at)];
            }
        }
        // Assigns the record with this id to `target`; false when there is none.
        bool give(qint64 id, std::optional<R> &target) { return give(id, [&](R &&r) { target = std::move(r); }, [&](const R &r) { target = r; }); }
        bool give(qint64 id, QList<R> &target) { return give(id, [&](R &&r) { target.append(std::move(r)); }, [&](const R &r) { target.append(r); }); }

    private:
        template <class Move, class Copy>
        bool give(qint64 id, Move move, Copy copy)
        {
            const qsizetype at = id ? indexOf(id) : -1;
            if (at < 0)
                return false;
            if (--m_remaining[static_cast<size_t>(at)] == 0)
                move(std::move(m_loaded.records[static_cast<size_t>(at)]));
            else
                copy(m_loaded.records[static_cast<size_t>(at)]);
            return true;
        }
        qsizetype indexOf(qint64 id) const
        {
            if (!m_contiguous)
                return indexOfSorted(m_loaded.ids, id);
            const qint64 at = id - m_loaded.ids.front();
            return at >= 0 && at < static_cast<qint64>(m_loaded.ids.size()) ? static_cast<qsizetype>(at) : -1;
        }

        Loaded<R> &m_loaded;
        std::vector<int> m_remaining;
        bool m_contiguous;
    };
    template <ObjectRecord R>
    static bool complete(const ObjectDatabase &db, const ObjectTableSql &sql, Loaded<R> &loaded,
                         const LinkColumns &links);
    template <ObjectRecord R>
    static std::optional<Loaded<R>> loadByIds(const ObjectDatabase &db, std::vector<qint64> ids);
    // Loads the records that `uses` (row ids, 0 for none) refer to and lets
    // assign(handout) place them.
    template <ObjectRecord L, class Assign>
    static bool resolveLinks(const ObjectDatabase &db, const std::vector<qint64> &uses, Assign assign)
    {
        auto targets = loadByIds<L>(db, uses);
        if (!targets)
            return false;
        Handout<L> handout(*targets, uses);
        assign(handout);
        return true;
    }

    // Position of `id` in a sorted id list, or -1.
    static qsizetype indexOfSorted(const std::vector<qint64> &sortedIds, qint64 id);
    static std::vector<qint64> sortedUnique(std::vector<qint64> ids);
    static bool isDense(const std::vector<qint64> &sortedIds);
    // Calls onEntry(recordIndex, statement) for every list entry of the given
    // owners, in list order; column 1 of the statement holds the value.
    static bool readListEntries(const ObjectDatabase &db, const ObjectTableSql::ListSql &sql,
                                const std::vector<qint64> &ownerIds,
                                const std::function<void(qsizetype, const SqliteStatement &)> &onEntry);
    static bool writeListEntries(const ObjectDatabase &db, const ObjectTableSql::ListSql &sql, qint64 owner,
                                 qsizetype count, const std::function<void(SqliteStatement &, qsizetype)> &bindValue);
    static std::optional<int> removeMatching(const ObjectDatabase &db, const ObjectTableSql &sql,
                                             const ObjectTypeDescription &type, const ObjectFilter &filter);
    static QString selectSql(const ObjectTableSql &sql, const ObjectTypeDescription &type, const ObjectFilter &filter,
                             QList<std::optional<QByteArray>> *values, QString *problem);
    struct ListFillSide {
        const ObjectTableSql &sql;
        const ObjectTypeDescription &type;
        QString field;
    };
    static std::optional<QList<ObjectListFill>> readListFill(const ObjectDatabase &db, const ListFillSide &owner,
                                                             const ListFillSide &linked, const ObjectFilter &filter);
};

template <ObjectRecord R>
bool ObjectRecordIO::readRows(const ObjectDatabase &db, SqliteStatement &statement, Loaded<R> &loaded,
                              LinkColumns &links, const std::vector<qint64> *wanted)
{
    links.resize(static_cast<size_t>(linkFieldCount<R>()));
    std::vector<SqliteStatement::RecentText> recent(std::tuple_size_v<decltype(R::objectFields())> + 1);
    size_t next = 0;
    for (;;) {
        const SqliteStatement::Step step = statement.step();
        if (step == SqliteStatement::Step::Done)
            return true;
        if (step == SqliteStatement::Step::Error) {
            db.failWithSqlite(ObjectDatabaseError::Code::ReadFailed,
                              QStringLiteral("Could not read %1").arg(QLatin1String(R::objectTypeName)));
            return false;
        }
        const qint64 id = statement.int64(0);
        if (wanted) {
            while (next < wanted->size() && (*wanted)[next] < id)
                ++next;
            if (next == wanted->size() || (*wanted)[next] != id)
                continue;
        }
        loaded.ids.push_back(id);
        R &record = loaded.records.emplace_back();
        int column = 1;
        size_t link = 0;
        forEachObjectField<R>([&](const auto &field) {
            using Member = ObjectFieldMember<decltype(field)>;
            constexpr ObjectFieldKind kind = ObjectFieldTraits<Member>::kind;
            if constexpr (kind == ObjectFieldKind::Text) {
                record.*(field.member) = statement.text(column, recent[static_cast<size_t>(column)]);
                ++column;
            } else if constexpr (kind == ObjectFieldKind::Bytes) {
                record.*(field.member) = statement.bytes(column++);
            } else if constexpr (kind == ObjectFieldKind::Link) {
                links[link++].push_back(statement.isNull(column) ? 0 : statement.int64(column));
                ++column;
            }
        });
    }
}

template <ObjectRecord R>
bool ObjectRecordIO::complete(const ObjectDatabase &db, const ObjectTableSql &sql, Loaded<R> &loaded,
                              const LinkColumns &links)
{
    if (loaded.ids.empty())
        return true;
    bool ok = true;
    size_t link = 0;
    forEachObjectField<R>([&](const auto &field) {
        using Member = ObjectFieldMember<decltype(field)>;
        using Traits = ObjectFieldTraits<Member>;
        constexpr ObjectFieldKind kind = Traits::kind;
        if constexpr (kind == ObjectFieldKind::Link) {
            const std::vector<qint64> &ids = links[link++];
            if (!ok)
                return;
            ok = resolveLinks<typename Traits::LinkedType>(db, ids, [&](auto &handout) {
                for (size_t i = 0; i < ids.size(); ++i)
                    handout.give(ids[i], loaded.records[i].*(field.member));
            });
        } else if constexpr (kind == ObjectFieldKind::TextList || kind == ObjectFieldKind::BytesList) {
            if (!ok)
                return;
            ok = readListEntries(db, sql.list(QLatin1String(field.name)), loaded.ids,
                                 [&](qsizetype index, const SqliteStatement &entry) {
                                     auto &list = loaded.records[static_cast<size_t>(index)].*(field.member);
                                     if constexpr (kind == ObjectFieldKind::TextList)
                                         list.append(entry.text(1).value_or(QString()));
                                     else
                                         list.append(entry.bytes(1).value_or(QByteArray()));
                                 });
        } else if constexpr (kind == ObjectFieldKind::LinkList) {
            if (!ok)
                return;
            std::vector<std::vector<qint64>> perRecord(loaded.ids.size());
            std::vector<qint64> all;
            ok = readListEntries(db, sql.list(QLatin1String(field.name)), loaded.ids,
                                 [&](qsizetype index, const SqliteStatement &entry) {
                                     perRecord[static_cast<size_t>(index)].push_back(entry.int64(1));
                                     all.push_back(entry.int64(1));
                                 });
            if (!ok)
                return;
            ok = resolveLinks<typename Traits::LinkedType>(db, all, [&](auto &handout) {
                for (size_t i = 0; i < perRecord.size(); ++i) {
                    auto &list = loaded.records[i].*(field.member);
                    list.reserve(static_cast<qsizetype>(perRecord[i].size()));
                    for (qint64 id : perRecord[i])
                        handout.give(id, list);
                }
            });
        }
    });
    return ok;
}

template <ObjectRecord R>
std::optional<ObjectRecordIO::Loaded<R>> ObjectRecordIO::loadByIds(const ObjectDatabase &db, std::vector<qint64> ids)
{
    Loaded<R> loaded;
    std::erase(ids, 0);
    ids = sortedUnique(std::move(ids));
    if (ids.empty())
        return loaded;
    const ObjectTableSql *sql = db.tableSql<R>();
    if (!sql)
        return std::nullopt;
    LinkColumns links;
    if (isDense(ids)) {
        SqliteStatement statement =
            db.m_connection.prepare(sql->select() + QStringLiteral(" WHERE \"_id\" BETWEEN ?1 AND ?2 ORDER BY \"_id\""));
        if (!statement.isValid()) {
            db.failWithSqlite(ObjectDatabaseError::Code::ReadFailed, QStringLiteral("Could not prepare a read"));
            return std::nullopt;
        }
        statement.bind(1, ids.front());
        statement.bind(2, ids.back());
        loaded.ids.reserve(ids.size());
        if (!readRows(db, statement, loaded, links, &ids))
            return std::nullopt;
    } else {
        SqliteStatement statement = db.m_connection.prepare(sql->select() + QStringLiteral(" WHERE \"_id\"=?1"));
        if (!statement.isValid()) {
            db.failWithSqlite(ObjectDatabaseError::Code::ReadFailed, QStringLiteral("Could not prepare a read"));
            return std::nullopt;
        }
        for (qint64 id : ids) {
            statement.reset();
            statement.bind(1, id);
            if (!readRows(db, statement, loaded, links))
                return std::nullopt;
        }
    }
    if (!complete(db, *sql, loaded, links))
        return std::nullopt;
    return loaded;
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
    Loaded<R> loaded;
    LinkColumns links;
    if (!readRows(db, statement, loaded, links))
        return std::nullopt;
    statement = SqliteStatement();
    if (!complete(db, *sql, loaded, links))
        return std::nullopt;
    QList<R> result;
    result.reserve(static_cast<qsizetype>(loaded.records.size()));
    for (R &record : loaded.records)
        result.append(std::move(record));
    return result;
}

template <ObjectRecord R>
std::optional<std::optional<R>> ObjectRecordIO::readOne(const ObjectDatabase &db, const std::optional<QString> &key)
{
    ObjectFilter filter;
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
    if (statement.step() != SqliteStatement::Step::Row) {
        db.failWithSqlite(ObjectDatabaseError::Code::ReadFailed,
                          QStringLiteral("Could not count %1").arg(QLatin1String(R::objectTypeName)));
        return std::nullopt;
    }
    return static_cast<qsizetype>(statement.int64(0));
}

template <ObjectRecord R>
std::optional<qint64> ObjectRecordIO::add(const ObjectDatabase &db, const R &record)
{
    const ObjectTableSql *sql = db.tableSql<R>(ObjectDatabase::Access::Write);
    if (!sql)
        return std::nullopt;
    // What the record links to is stored first, so its row ids can be written.
    bool ok = true;
    std::vector<qint64> linkIds;
    std::vector<std::vector<qint64>> linkListIds;
    forEachObjectField<R>([&](const auto &field) {
        using Member = ObjectFieldMember<decltype(field)>;
        constexpr ObjectFieldKind kind = ObjectFieldTraits<Member>::kind;
        if (!ok)
            return;
        if constexpr (kind == ObjectFieldKind::Link) {
            const auto &linked = record.*(field.member);
            qint64 id = 0;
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
    {
        SqliteStatement statement = db.m_connection.prepare(sql->upsert());
        if (!statement.isValid()) {
            db.failWithSqlite(ObjectDatabaseError::Code::TransactionFailed, QStringLiteral("Could not prepare a write"));
            return std::nullopt;
        }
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
    }

    size_t linkList = 0;
    forEachObjectField<R>([&](const auto &field) {
        using Member = ObjectFieldMember<decltype(field)>;
        constexpr ObjectFieldKind kind = ObjectFieldTraits<Member>::kind;
        if (!ok)
            return;
        const auto &listSql = [&]() -> const ObjectTableSql::ListSql & {
            return sql->list(QLatin1String(field.name));
        };
        if constexpr (kind == ObjectFieldKind::TextList || kind == ObjectFieldKind::BytesList) {
            const auto &values = record.*(field.member);
            ok = writeListEntries(db, listSql(), id, values.size(), [&](SqliteStatement &statement, qsizetype i) {
                statement.bind(3, values.at(i));
            });
        } else if constexpr (kind == ObjectFieldKind::LinkList) {
            const std::vector<qint64> &ids = linkListIds[linkList++];
            ok = writeListEntries(db, listSql(), id, static_cast<qsizetype>(ids.size()),
                                  [&](SqliteStatement &statement, qsizetype i) {
                                      statement.bind(3, ids[static_cast<size_t>(i)]);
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
    if (!owner || !linked)
        return std::nullopt;
    return readListFill(db, {*owner, description<R>(), listField}, {*linked, description<L>(), textField}, filter);
}

// --- ObjectDatabase's typed members -----------------------------------------

template <ObjectRecord R>
const ObjectTableSql *ObjectDatabase::tableSql(Access access) const
{
    return tableSql(std::type_index(typeid(R)), ObjectRecordIO::description<R>(), access);
}

template <ObjectRecord R>
std::optional<QList<R>> ObjectDatabase::objects(const ObjectQuery<R> &query) const
{
    if (!checkThread())
        return std::nullopt;
    return ObjectRecordIO::readAll<R>(*this, query.filter());
}

template <ObjectRecord R>
std::optional<R> ObjectDatabase::object(const std::optional<QString> &key) const
{
    if (!checkThread())
        return std::nullopt;
    auto found = ObjectRecordIO::readOne<R>(*this, key);
    if (!found)
        return std::nullopt;
    return std::move(*found);
}

template <ObjectRecord R>
std::optional<qsizetype> ObjectDatabase::count(const ObjectQuery<R> &query) const
{
    if (!checkThread())
        return std::nullopt;
    return ObjectRecordIO::count<R>(*this, query.filter());
}

template <ObjectRecord R>
bool ObjectDatabase::contains(const std::optional<QString> &key) const
{
    if (!checkThread())
        return false;
    ObjectFilter filter;
    filter.addCondition({ObjectFilter::Condition::Kind::Equals, R::primaryKey(), key});
    return ObjectRecordIO::count<R>(*this, filter).value_or(0) > 0;
}

template <ObjectRecord R, ObjectRecord L>
std::optional<QList<ObjectListFill>> ObjectDatabase::listFill(QList<L> R::*list, std::optional<QString> L::*field,
                                                             const ObjectQuery<R> &query) const
{
    if (!checkThread())
        return std::nullopt;
    return ObjectRecordIO::listFill<R, L>(*this, objectFieldName<R>(list), objectFieldName<L>(field), query.filter());
}

#include "WriteTransaction.h"
