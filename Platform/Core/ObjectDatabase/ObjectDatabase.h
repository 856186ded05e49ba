#pragma once

#include "ObjectDatabaseConfiguration.h"
#include "ObjectDatabaseError.h"
#include "ObjectListFill.h"
#include "ObjectQuery.h"
#include "ObjectRecord.h"
#include "ObjectTableSql.h"
#include "ObjectValueCount.h"
#include "SqliteConnection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <typeindex>
#include <unordered_map>

class WriteTransaction;

// The embedded object database: typed records (see ObjectRecord.h) in one
// SQLite file. An opened database belongs to the thread that opened it; each
// thread gets its own connection (busy timeout, WAL journal), so readers on a
// worker thread never see half of a write.
//
// Records are plain values: reads return copies with their links and lists
// filled in; writes add or update by key inside one transaction. Deleting a
// record removes it from every list holding it and clears links to it; it never
// deletes what the record links to.
class ObjectDatabase {
public:
    // The calling thread's connection for this configuration, opened on first
    // use: the file is created when absent, a lower schema version is upgraded,
    // a higher one refused. Later calls hand back the same connection while its
    // file is still the one it opened. Null on failure, with `error` set.
    static std::shared_ptr<ObjectDatabase> open(const ObjectDatabaseConfiguration &configuration,
                                                ObjectDatabaseError *error = nullptr);
    // Drops the calling thread's connections; each closes when its last user lets go.
    static void closeThreadConnections();

    // Items the database keeps beside its file: SQLite's own (write-ahead log,
    // shared index, rollback journal, which must stay with the file) and the
    // layer's lock item and management folder.
    static QStringList sqliteCompanionSuffixes();
    static QString lockItemPath(const QString &filePath);
    static QString managementItemPath(const QString &filePath);
    // Removes SQLite companions left without their database file; a stale log
    // would otherwise be replayed into the next file created under that name.
    static void removeOrphanedCompanions(const QString &filePath);
    // The schema version written in a file, read without opening it for use:
    // nothing is created, upgraded or written. None, with the reason in
    // `problem`, when the file is missing or is not a database.
    static std::optional<std::uint64_t> schemaVersionOfFile(const QString &filePath, QString *problem = nullptr);
    // Set in the environment, connections opened afterwards do not sync their
    // commits to disk: for test runs only, where a power cut loses nothing.
    static const char *unsafeNoSyncVariable() { return "PELORAFORMS_UNSAFE_NO_SYNC"; }

    ObjectDatabase(const ObjectDatabase &) = delete;
    ObjectDatabase &operator=(const ObjectDatabase &) = delete;
    ~ObjectDatabase();

    const ObjectDatabaseConfiguration &configuration() const { return m_configuration; }
    QString filePath() const { return m_configuration.filePath; }
    // The schema version written in the file; none when it cannot be read.
    std::optional<std::uint64_t> storedSchemaVersion() const;
    bool isOnOwnerThread() const { return std::this_thread::get_id() == m_owner; }
    // Whether a commit is synced to disk before it returns (SQLite's FULL).
    bool syncsEachCommit() const;

    // Reads. None means the read failed (reported, and kept in lastError()).
    // Keep the result in a variable before iterating it: `for (x : *db->objects<R>())`
    // iterates a temporary that is already gone.
    template <ObjectRecord R> std::optional<QList<R>> objects(const ObjectQuery<R> &query = ObjectQuery<R>()) const;
    // The record stored under the key (an absent key finds the one record with
    // no key); none when there is none or the read failed.
    template <ObjectRecord R> std::optional<R> object(const std::optional<QString> &key) const;
    template <ObjectRecord R> std::optional<qsizetype> count(const ObjectQuery<R> &query = ObjectQuery<R>()) const;
    // The key of each record the query selects, in its order, handed to `take`
    // as it is read (none for the record without a key). Nothing is gathered,
    // so a caller can keep 100,000 keys in as little room as it likes; `take`
    // must not use the database. False when the read failed.
    template <ObjectRecord R>
    bool forEachKey(const ObjectQuery<R> &query, const std::function<void(const std::optional<QString> &)> &take) const;
    // Whether a record is stored under the key; false also when the read failed.
    template <ObjectRecord R> bool contains(const std::optional<QString> &key) const;
    // For each record the query selects, in its order: its key and how full its
    // link list `list` is, judged by the linked records' text field `field`.
    // Neither the records nor what they link to are loaded, so a list screen can
    // show how far 10,000 forms are filled in without reading their 200,000 rows.
    // With an ObjectListFillIndex for the list and field in the configuration,
    // one row per record is read, whatever the lists hold.
    template <ObjectRecord R, ObjectRecord L>
    std::optional<QList<ObjectListFill>> listFill(QList<L> R::*list, std::optional<QString> L::*field,
                                                  const ObjectQuery<R> &query = ObjectQuery<R>()) const;
    // How many of the records the query selects hold each value of the text
    // field (an absent value is one value), in no set order. With an
    // ObjectFieldIndex of the field only the index is read.
    template <ObjectRecord R>
    std::optional<QList<ObjectValueCount>> countsBy(std::optional<QString> R::*field,
                                                    const ObjectQuery<R> &query = ObjectQuery<R>()) const;

    // Runs body inside one write transaction: everything it does is committed
    // together, or, when any step fails or the body cancels, nothing is. None on
    // success; otherwise the reason (also kept in lastError()).
    std::optional<ObjectDatabaseError> write(const std::function<void(WriteTransaction &)> &body);
    bool isInWriteTransaction() const { return m_inWrite; }

    std::optional<ObjectDatabaseError> lastError() const { return m_lastError; }

    // Sets this connection's page cache (the configuration's size otherwise):
    // a worker that reads many large records once each needs little of it.
    void setCacheKilobytes(int kilobytes);

private:
    friend class ObjectRecordIO;
    friend class WriteTransaction;

    explicit ObjectDatabase(ObjectDatabaseConfiguration configuration);
    std::optional<ObjectDatabaseError> openConnection();
    std::optional<ObjectDatabaseError> setUpSchema(std::uint64_t foundVersion);
    std::optional<ObjectDatabaseError> setUpIndexes();
    std::optional<std::uint64_t> readSchemaVersion() const;

    // Reports a failure (qWarning with the reason) and keeps it as lastError().
    ObjectDatabaseError fail(ObjectDatabaseError::Code code, const QString &what) const;
    ObjectDatabaseError failWithSqlite(ObjectDatabaseError::Code code, const QString &what) const;
    // True on the owner thread; elsewhere the misuse is reported (never kept
    // in lastError(): that belongs to the owner thread).
    bool checkThread() const;
    ObjectDatabaseError wrongThread() const;

    // One read transaction around the statements of one read, so a record and
    // its lists and links come from one state of the file even while another
    // thread commits. Inside a write transaction it adds nothing.
    class ReadScope {
    public:
        explicit ReadScope(const ObjectDatabase &db);
        ~ReadScope();
        ReadScope(const ReadScope &) = delete;
        ReadScope &operator=(const ReadScope &) = delete;

    private:
        SqliteConnection *m_connection = nullptr;
    };

    // The SQL of R's table; null (reported) when R is not in the configured
    // schema. A projection (see ObjectRecord.h) may be read, never written.
    enum class Access { Read, Write };
    template <ObjectRecord R> const ObjectTableSql *tableSql(Access access = Access::Read) const;
    const ObjectTableSql *tableSql(std::type_index type, const ObjectTypeDescription &description, Access access) const;

    ObjectDatabaseConfiguration m_configuration;
    std::thread::id m_owner;
    mutable SqliteConnection m_connection;
    struct Table {
        ObjectTableSql sql;
        bool writable;
    };
    mutable std::unordered_map<std::type_index, Table> m_tables;
    mutable std::optional<ObjectDatabaseError> m_lastError;
    bool m_inWrite = false;
    quint64 m_fileDevice = 0;
    quint64 m_fileInode = 0;
};

#include "ObjectRecordIO.h"
