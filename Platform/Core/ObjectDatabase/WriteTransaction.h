#pragma once

#include "ObjectDatabase.h"

// The writer's view of one open write transaction (see ObjectDatabase::write).
// The first failing step marks the transaction failed: later steps do nothing
// and the whole transaction is rolled back when the body returns.
class WriteTransaction {
public:
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    // Add-or-update by key, in place (a stored record keeps its position in
    // insertion order), together with every record it links to, each by its own
    // key. Lists are replaced by the record's lists.
    template <ObjectRecord R>
    bool add(const R &record)
    {
        if (!usable())
            return false;
        return noteResult(ObjectRecordIO::add<R>(m_db, record).has_value());
    }
    template <ObjectRecord R>
    bool add(const QList<R> &records)
    {
        for (const R &record : records) {
            if (!add(record))
                return false;
        }
        return true;
    }

    // Deletes the record stored under the key (absent matches the one record
    // without a key). Returns how many records were deleted (0 or 1).
    template <ObjectRecord R>
    int remove(const std::optional<QString> &key)
    {
        ObjectFilter filter;
        filter.addCondition({ObjectFilter::Condition::Kind::Equals, R::primaryKey(), key});
        return removeMatching<R>(filter);
    }
    // Deletes every record the query selects; returns how many.
    template <ObjectRecord R>
    int removeAll(const ObjectQuery<R> &query = ObjectQuery<R>())
    {
        return removeMatching<R>(query.filter());
    }

    // Reads that see this transaction's own changes. A failed read fails the
    // transaction, so nothing is written on the strength of a read that didn't happen.
    template <ObjectRecord R>
    std::optional<R> object(const std::optional<QString> &key)
    {
        if (!usable())
            return std::nullopt;
        auto found = ObjectRecordIO::readOne<R>(m_db, key);
        noteResult(found.has_value());
        return found ? std::move(*found) : std::nullopt;
    }
    template <ObjectRecord R>
    std::optional<QList<R>> objects(const ObjectQuery<R> &query = ObjectQuery<R>())
    {
        if (!usable())
            return std::nullopt;
        auto found = ObjectRecordIO::readAll<R>(m_db, query.filter());
        noteResult(found.has_value());
        return found;
    }
    template <ObjectRecord R>
    std::optional<qsizetype> count(const ObjectQuery<R> &query = ObjectQuery<R>())
    {
        if (!usable())
            return std::nullopt;
        const auto n = ObjectRecordIO::count<R>(m_db, query.filter());
        noteResult(n.has_value());
        return n;
    }
    template <ObjectRecord R>
    bool contains(const std::optional<QString> &key)
    {
        if (!usable())
            return false;
        ObjectFilter filter;
        filter.addCondition({ObjectFilter::Condition::Kind::Equals, R::primaryKey(), key});
        const auto n = ObjectRecordIO::count<R>(m_db, filter);
        noteResult(n.has_value());
        return n.value_or(0) > 0;
    }

    // Gives the transaction up: nothing of it is committed, and write() returns
    // a Cancelled error with this reason.
    void cancel(const QString &reason);
    bool hasFailed() const { return m_error.has_value(); }
    const std::optional<ObjectDatabaseError> &error() const { return m_error; }

private:
    friend class ObjectDatabase;
    explicit WriteTransaction(ObjectDatabase &db) : m_db(db) {}

    bool usable() const { return !m_error.has_value(); }
    bool noteResult(bool ok);

    template <ObjectRecord R>
    int removeMatching(const ObjectFilter &filter)
    {
        if (!usable())
            return 0;
        const auto removed = ObjectRecordIO::remove<R>(m_db, filter);
        noteResult(removed.has_value());
        return removed.value_or(0);
    }

    ObjectDatabase &m_db;
    std::optional<ObjectDatabaseError> m_error;
};
