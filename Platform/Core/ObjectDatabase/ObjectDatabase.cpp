/*
 * Opens SQLite files that store typed records and gives each thread one shared connection per
 * file, opening afresh when the file on disk has been replaced. Opening runs under an exclusive
 * lock item beside the file. While it holds that lock it removes leftover log files, limits file
 * modes to the owner, checks the stored schema version and turns on write-ahead logging with full
 * syncs. It then creates or extends tables and indexes in immediate transactions that look again
 * at what another connection may already have done. Later calls must come from the opening thread;
 * write() runs a caller's body in one transaction.
 */
#include "ObjectDatabase.h"

#include "ObjectIndexSql.h"
#include "PrivateFiles.h"
#include "WalCheckpointer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <map>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Device and inode together tell whether a path still names the same file. exists stays false when
// stat fails or the path is not a regular file.
struct FileIdentity {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
};

FileIdentity identityOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return {true, static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

// Each thread keeps its own connections, one per database file.
std::map<QString, std::shared_ptr<ObjectDatabase>> &threadConnections()
{
    // thread_local, so a connection is never handed to another thread. The map keeps each
    // connection alive until closeThreadConnections runs, the file changes or the thread ends.
    thread_local std::map<QString, std::shared_ptr<ObjectDatabase>> connections;
    return connections;
}

// Holds the lock item while a connection sets the file up, so two connections
// (threads or processes) never create or upgrade the tables at the same time.
class SetupLock {
public:
    // Opens or creates the lock item with owner-only mode and blocks in flock until no other
    // process or descriptor holds it. When open fails, m_fd stays negative and setup goes on
    // without the lock.
    explicit SetupLock(const QString &path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~SetupLock()
    {
        if (m_fd >= 0) {
            ::flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    // Not copyable: two copies would unlock and close the same descriptor twice.
    SetupLock(const SetupLock &) = delete;
    SetupLock &operator=(const SetupLock &) = delete;

private:
    int m_fd = -1;
};

} // namespace

// The constructing thread is kept as the owner that later calls are checked against.
ObjectDatabase::ObjectDatabase(ObjectDatabaseConfiguration configuration)
    : m_configuration(std::move(configuration)), m_owner(std::this_thread::get_id())
{
}

ObjectDatabase::~ObjectDatabase() = default;

// Returns null and fills error, when one is given, on an invalid configuration or a failed open.
// The cache is keyed by absolute path, so a relative path and an absolute path to the same file
// share one connection.
std::shared_ptr<ObjectDatabase> ObjectDatabase::open(const ObjectDatabaseConfiguration &configuration,
                                                     ObjectDatabaseError *error)
{
    const QString problem = configuration.problem();
    if (!problem.isEmpty()) {
        if (error)
            *error = ObjectDatabaseError(ObjectDatabaseError::Code::InvalidConfiguration, problem);
        return nullptr;
    }
    ObjectDatabaseConfiguration absolute = configuration;
    absolute.filePath = QFileInfo(configuration.filePath).absoluteFilePath();

    auto &cache = threadConnections();
    const FileIdentity identity = identityOf(absolute.filePath);
    // A cached connection is reused only while the file keeps its device and inode and the
    // configuration is equal. Otherwise it leaves the cache, but callers still holding its
    // shared_ptr go on using the old one.
    if (auto it = cache.find(absolute.filePath); it != cache.end()) {
        const std::shared_ptr<ObjectDatabase> &cached = it->second;
        // Never swap a connection in the middle of its own write transaction.
        if (cached->isInWriteTransaction())
            return cached;
        // The file was moved, replaced or deleted since: open what is there now.
        if (identity.exists && identity.device == cached->m_fileDevice && identity.inode == cached->m_fileInode &&
            cached->m_configuration == absolute)
            return cached;
        cache.erase(it);
    }

    std::shared_ptr<ObjectDatabase> db(new ObjectDatabase(absolute));
    if (auto failure = db->openConnection()) {
        if (error)
            *error = *failure;
        return nullptr;
    }
    // Identity is read after opening because opening may have created the file, which the earlier
    // stat could not see.
    const FileIdentity opened = identityOf(absolute.filePath);
    db->m_fileDevice = opened.device;
    db->m_fileInode = opened.inode;
    cache[absolute.filePath] = db;
    return db;
}

// Empties only this thread's cache. A connection stays alive for as long as any caller still holds
// it.
void ObjectDatabase::closeThreadConnections()
{
    threadConnections().clear();
}

QStringList ObjectDatabase::sqliteCompanionSuffixes()
{
    return {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
}

QString ObjectDatabase::lockItemPath(const QString &filePath)
{
    return filePath + QStringLiteral(".lock");
}

QString ObjectDatabase::managementItemPath(const QString &filePath)
{
    return filePath + QStringLiteral(".management");
}

// Removes the -wal, -shm and -journal files only while the database file itself is missing, so
// none of them is read as part of a new file made at that path.
void ObjectDatabase::removeOrphanedCompanions(const QString &filePath)
{
    if (QFileInfo::exists(filePath))
        return;
    for (const QString &suffix : sqliteCompanionSuffixes())
        QFile::remove(filePath + suffix);
}

std::optional<ObjectDatabaseError> ObjectDatabase::openConnection()
{
    const QString &path = m_configuration.filePath;
    // The lock is held until openConnection returns, so the whole setup below runs under it.
    SetupLock lock(lockItemPath(path));
    // Only under the lock: another connection may be creating the file and its
    // log right now, and those are no orphans.
    removeOrphanedCompanions(path);
    // mkpath also succeeds when the management directory already exists.
    QDir().mkpath(managementItemPath(path));
    // The SQLite error code is taken before close, because closing the connection would lose it.
    auto openFailure = [&](const QString &reason) {
        const ObjectDatabaseError e(ObjectDatabaseError::Code::OpenFailed,
                                    QStringLiteral("The database “%1” could not be opened: %2").arg(path, reason),
                                    m_connection.errorCode());
        m_connection.close();
        return e;
    };
    if (!m_connection.open(path, m_configuration.busyTimeoutMilliseconds))
        return openFailure(m_connection.errorMessage());
    // The records hold signatures and pictures: the file is its owner's
    // alone, also when an older version left it readable to others. Done
    // before anything is written: SQLite gives its log and shared index the
    // file's own mode.
    for (const QString &item : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), lockItemPath(path),
                                managementItemPath(path)})
        PrivateFiles::restrict(item);
    // Reading the version is the first read of the file: a file that is not a
    // database fails here.
    const auto version = readSchemaVersion();
    if (!version)
        return openFailure(m_connection.errorMessage());
    if (*version > m_configuration.schemaVersion) {
        m_connection.close();
        return ObjectDatabaseError(ObjectDatabaseError::Code::SchemaTooNew,
                                   QStringLiteral("The database “%1” was written with schema version %2; this app "
                                                  "reads schema version %3 and older.")
                                       .arg(path)
                                       .arg(*version)
                                       .arg(m_configuration.schemaVersion));
    }
    if (!m_connection.execute(QStringLiteral("PRAGMA foreign_keys=ON")))
        return openFailure(m_connection.errorMessage());
    {
        // journal_mode answers with the mode now in force. A file that cannot use WAL stays in its
        // old mode, and the open still succeeds with only a warning.
        SqliteStatement journal = m_connection.prepare(QStringLiteral("PRAGMA journal_mode=WAL"));
        if (!journal.isValid() || journal.step() != SqliteStatement::Step::Row)
            return openFailure(m_connection.errorMessage());
        if (journal.text(0).value_or(QString()).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            qWarning().noquote() << "Database" << path << "stays in journal mode"
                                 << journal.text(0).value_or(QString());
    }
    // A commit is on disk when it returns: NORMAL would lose the last commits
    // to a power cut after the screen said "saved". With the log checkpointed
    // elsewhere (WalCheckpointer) a commit costs one sync of its own frames.
    // The test suites, which commit thousands of throwaway transactions, may
    // waive the syncs through the environment; the app never sets it.
    const bool syncs = !qEnvironmentVariableIsSet(unsafeNoSyncVariable());
    if (!m_connection.execute(syncs ? QStringLiteral("PRAGMA synchronous=FULL")
                                    : QStringLiteral("PRAGMA synchronous=OFF")))
        return openFailure(m_connection.errorMessage());
    // Our own number, not outside text; PRAGMA takes no parameters.
    m_connection.execute(QStringLiteral("PRAGMA cache_size=-%1").arg(m_configuration.cacheKilobytes));
    // Once copied back, the log file is cut to this size when it starts over.
    m_connection.execute(QStringLiteral("PRAGMA journal_size_limit=%1").arg(WalCheckpointer::logSizeLimit()));
    // Tables are built only for an older version. Indexes are checked on every open, so new
    // configured indexes are made without a version change.
    if (*version < m_configuration.schemaVersion) {
        if (auto failure = setUpSchema(*version)) {
            m_connection.close();
            return failure;
        }
    }
    if (auto failure = setUpIndexes()) {
        m_connection.close();
        return failure;
    }
    return std::nullopt;
}

// Builds the statement sets for each configured field index and list-fill index. Only the sets
// with an object name missing from sqlite_master are then made, all in one transaction.
std::optional<ObjectDatabaseError> ObjectDatabase::setUpIndexes()
{
    QList<ObjectIndexSql::Statements> wanted;
    for (const ObjectFieldIndex &index : std::as_const(m_configuration.fieldIndexes))
        wanted << ObjectIndexSql::fieldIndex(*m_configuration.type(index.type), index.field);
    for (const ObjectListFillIndex &index : std::as_const(m_configuration.listFillIndexes)) {
        const ObjectTypeDescription &owner = *m_configuration.type(index.type);
        wanted << ObjectIndexSql::listFill(
            owner, index.listField, *m_configuration.type(owner.field(index.listField)->linkedType), index.textField);
    }
    auto missing = [&]() -> std::optional<QList<ObjectIndexSql::Statements>> {
        QList<ObjectIndexSql::Statements> result;
        SqliteStatement exists =
            m_connection.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE \"name\"=?1"));
        if (!exists.isValid())
            return std::nullopt;
        for (const ObjectIndexSql::Statements &statements : std::as_const(wanted)) {
            for (const QString &name : statements.names) {
                exists.reset();
                exists.bind(1, name);
                if (exists.step() != SqliteStatement::Step::Row)
                    return std::nullopt;
                // One missing name is enough to redo the whole set, and the set is listed once
                // however many of its names are gone.
                if (exists.int64(0) == 0) {
                    result << statements;
                    break;
                }
            }
        }
        return result;
    };
    auto failure = [&](const QString &what) {
        const ObjectDatabaseError e(ObjectDatabaseError::Code::SchemaUpgradeFailed,
                                    QStringLiteral("The indexes of the database “%1” could not be made: %2")
                                        .arg(m_configuration.filePath, what),
                                    m_connection.errorCode());
        if (m_connection.inTransaction())
            m_connection.execute(QStringLiteral("ROLLBACK"));
        return e;
    };
    // Nearly always all there: a read, no write lock.
    const auto before = missing();
    if (!before)
        return failure(m_connection.errorMessage());
    if (before->isEmpty())
        return std::nullopt;
    // BEGIN IMMEDIATE takes the write lock at once, so the second look and the changes that follow
    // see the same state.
    if (!m_connection.execute(QStringLiteral("BEGIN IMMEDIATE")))
        return failure(m_connection.errorMessage());
    // Another connection may have made them while this one waited.
    const auto now = missing();
    if (!now)
        return failure(m_connection.errorMessage());
    for (const ObjectIndexSql::Statements &statements : *now) {
        // addColumns pairs with columns by position. Each column not yet in the table gets the
        // statement at the same index; for example, with columns (x, y) and y already present,
        // only the first statement runs.
        if (!statements.addColumns.isEmpty()) {
            QStringList existing;
            SqliteStatement info = m_connection.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
            info.bind(1, statements.table);
            while (info.step() == SqliteStatement::Step::Row)
                existing << info.text(0).value_or(QString());
            for (qsizetype i = 0; i < statements.columns.size(); ++i) {
                if (!existing.contains(statements.columns.at(i)) && !m_connection.execute(statements.addColumns.at(i)))
                    return failure(m_connection.errorMessage());
            }
        }
        // Rebuild statements run for every set found missing, after its columns exist.
        for (const QString &statement : statements.rebuild) {
            if (!m_connection.execute(statement))
                return failure(m_connection.errorMessage());
        }
    }
    if (!m_connection.execute(QStringLiteral("COMMIT")))
        return failure(m_connection.errorMessage());
    return std::nullopt;
}

// Reads user_version without keeping a connection or touching the cache. problem, when given,
// receives SQLite's message, or "out of memory" when no handle was made. A negative stored version
// reads as 0.
std::optional<std::uint64_t> ObjectDatabase::schemaVersionOfFile(const QString &filePath, QString *problem)
{
    QString ignored;
    QString &reason = problem ? *problem : ignored;
    sqlite3 *db = nullptr;
    SqliteConnection::prepareLibrary();
    // Read-only and never created: looking must change nothing.
    const int rc =
        sqlite3_open_v2(filePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::optional<std::uint64_t> version;
    if (rc == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        // The first read of the file: one that is not a database fails here.
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            version = static_cast<std::uint64_t>(std::max<sqlite3_int64>(0, sqlite3_column_int64(statement, 0)));
        sqlite3_finalize(statement);
    }
    if (!version)
        reason = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    // sqlite3_open_v2 hands back a handle even on most failures, and that handle must still be
    // closed. Closing a null handle does nothing.
    sqlite3_close_v2(db);
    return version;
}

// Has no thread check because it runs while the connection is being opened. A negative stored
// value reads as 0.
std::optional<std::uint64_t> ObjectDatabase::readSchemaVersion() const
{
    SqliteStatement statement = m_connection.prepare(QStringLiteral("PRAGMA user_version"));
    if (!statement.isValid() || statement.step() != SqliteStatement::Step::Row)
        return std::nullopt;
    const qint64 version = statement.int64(0);
    return version < 0 ? std::uint64_t(0) : static_cast<std::uint64_t>(version);
}

// synchronous reads 0 for OFF, 1 for NORMAL, 2 for FULL and 3 for EXTRA, so only FULL and EXTRA
// count as syncing each commit. A wrong thread gives false.
bool ObjectDatabase::syncsEachCommit() const
{
    if (!checkThread())
        return false;
    SqliteStatement statement = m_connection.prepare(QStringLiteral("PRAGMA synchronous"));
    return statement.isValid() && statement.step() == SqliteStatement::Step::Row && statement.int64(0) >= 2;
}

std::optional<std::uint64_t> ObjectDatabase::storedSchemaVersion() const
{
    if (!checkThread())
        return std::nullopt;
    return readSchemaVersion();
}

// One immediate transaction creates each configured table, adds the columns it lacks, makes its
// dependents and stores the new version. Any failure rolls all of it back, and the message names
// both versions.
std::optional<ObjectDatabaseError> ObjectDatabase::setUpSchema(std::uint64_t foundVersion)
{
    const QString &path = m_configuration.filePath;
    auto failure = [&](const QString &what) {
        const ObjectDatabaseError e(ObjectDatabaseError::Code::SchemaUpgradeFailed,
                                    QStringLiteral("The database “%1” could not be upgraded from schema version %2 "
                                                   "to %3: %4")
                                        .arg(path)
                                        .arg(foundVersion)
                                        .arg(m_configuration.schemaVersion)
                                        .arg(what),
                                    m_connection.errorCode());
        if (m_connection.inTransaction())
            m_connection.execute(QStringLiteral("ROLLBACK"));
        return e;
    };
    if (!m_connection.execute(QStringLiteral("BEGIN IMMEDIATE")))
        return failure(m_connection.errorMessage());
    // Another connection may have set the file up while this one waited.
    const auto version = readSchemaVersion();
    if (!version)
        return failure(m_connection.errorMessage());
    if (*version > m_configuration.schemaVersion)
        return failure(QStringLiteral("another app wrote schema version %1").arg(*version));
    // Another connection finished the same upgrade meanwhile, so the empty transaction is only
    // ended.
    if (*version == m_configuration.schemaVersion) {
        m_connection.execute(QStringLiteral("COMMIT"));
        return std::nullopt;
    }
    for (const ObjectTypeDescription &type : std::as_const(m_configuration.types)) {
        const ObjectTableSql sql(type);
        if (!m_connection.execute(sql.createTable()))
            return failure(m_connection.errorMessage());
        QStringList columns;
        {
            SqliteStatement info = m_connection.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
            info.bind(1, type.name());
            while (info.step() == SqliteStatement::Step::Row)
                columns << info.text(0).value_or(QString());
        }
        // A table that already existed without an _id column is left untouched, and the upgrade
        // fails instead of extending it.
        if (!columns.contains(QLatin1String("_id")))
            return failure(QStringLiteral("the table %1 was not made by this app").arg(type.name()));
        // Given the columns already present, only the missing ones are added.
        for (const QString &statement : sql.addColumnStatements(columns)) {
            if (!m_connection.execute(statement))
                return failure(m_connection.errorMessage());
        }
        for (const QString &statement : sql.createDependents()) {
            if (!m_connection.execute(statement))
                return failure(m_connection.errorMessage());
        }
    }
    // The version is our own number, not outside text; PRAGMA takes no parameters.
    if (!m_connection.execute(QStringLiteral("PRAGMA user_version=%1").arg(m_configuration.schemaVersion)))
        return failure(m_connection.errorMessage());
    if (!m_connection.execute(QStringLiteral("COMMIT")))
        return failure(m_connection.errorMessage());
    return std::nullopt;
}

// Logs the message, keeps it as m_lastError and returns it. Both read and write paths can call it
// because it is const.
ObjectDatabaseError ObjectDatabase::fail(ObjectDatabaseError::Code code, const QString &what) const
{
    ObjectDatabaseError error(code, what);
    qWarning().noquote() << "Database:" << what;
    m_lastError = error;
    return error;
}

// Like fail, but the message gains SQLite's current message, and the error carries SQLite's error
// code.
ObjectDatabaseError ObjectDatabase::failWithSqlite(ObjectDatabaseError::Code code, const QString &what) const
{
    ObjectDatabaseError error(code, QStringLiteral("%1: %2").arg(what, m_connection.errorMessage()),
                              m_connection.errorCode());
    qWarning().noquote() << "Database:" << error.localizedDescription();
    m_lastError = error;
    return error;
}

// A call from a thread other than the owner is logged as WrongThread and answered with false.
bool ObjectDatabase::checkThread() const
{
    if (isOnOwnerThread())
        return true;
    wrongThread();
    return false;
}

ObjectDatabaseError ObjectDatabase::wrongThread() const
{
    const ObjectDatabaseError error(
        ObjectDatabaseError::Code::WrongThread,
        QStringLiteral("The database “%1” was opened on another thread; each thread must open its own.")
            .arg(m_configuration.filePath));
    qWarning().noquote() << "Database:" << error.localizedDescription();
    return error;
}

// Opens a read transaction only when none is open. Inside a write, or when BEGIN fails,
// m_connection stays null and the scope leaves the outer transaction alone.
ObjectDatabase::ReadScope::ReadScope(const ObjectDatabase &db)
{
    if (!db.m_connection.inTransaction() && db.m_connection.execute(QStringLiteral("BEGIN")))
        m_connection = &db.m_connection;
}

ObjectDatabase::ReadScope::~ReadScope()
{
    // Ending a transaction that only read cannot lose anything.
    if (m_connection && m_connection->inTransaction() && !m_connection->execute(QStringLiteral("COMMIT")))
        m_connection->execute(QStringLiteral("ROLLBACK"));
}

// Keeps the SQL for each C++ type. A description is accepted when it has the configured primary
// key and each of its fields equals a configured field. It may leave fields out, and then it can
// only be read: with configured fields a, b, c, a description with a and b reads, but asking it
// for Write access fails.
const ObjectTableSql *ObjectDatabase::tableSql(std::type_index type, const ObjectTypeDescription &description,
                                               Access access) const
{
    auto it = m_tables.find(type);
    if (it == m_tables.end()) {
        const ObjectTypeDescription *configured = m_configuration.type(description.name());
        bool projection = configured && configured->primaryKey() == description.primaryKey();
        for (const ObjectFieldDescription &field : description.fields()) {
            const ObjectFieldDescription *stored = configured ? configured->field(field.name) : nullptr;
            projection = projection && stored && *stored == field;
        }
        if (!projection) {
            fail(ObjectDatabaseError::Code::UnknownType,
                 QStringLiteral("The record type %1 is not part of the schema of “%2”.")
                     .arg(description.name(), m_configuration.filePath));
            return nullptr;
        }
        // The table is writable only when the description equals the configured one in full.
        it = m_tables.emplace(type, Table{ObjectTableSql(description), *configured == description}).first;
    }
    if (access == Access::Write && !it->second.writable) {
        fail(ObjectDatabaseError::Code::UnknownType,
             QStringLiteral("%1 is read through a part of its fields only and cannot be written that way.")
                 .arg(description.name()));
        return nullptr;
    }
    return &it->second.sql;
}

// Refuses calls from other threads and nested calls, then runs body inside BEGIN IMMEDIATE. An
// error recorded in the transaction, or an exception, rolls back; the exception is rethrown and
// the error becomes m_lastError. m_inWrite is cleared before COMMIT, so a failed commit still
// leaves the database ready for the next write.
std::optional<ObjectDatabaseError> ObjectDatabase::write(const std::function<void(WriteTransaction &)> &body)
{
    if (!isOnOwnerThread())
        return wrongThread();
    if (m_inWrite)
        return fail(ObjectDatabaseError::Code::NestedWrite,
                    QStringLiteral("A write transaction is already open on this database."));
    if (!m_connection.execute(QStringLiteral("BEGIN IMMEDIATE")))
        return failWithSqlite(ObjectDatabaseError::Code::TransactionFailed,
                              QStringLiteral("Could not begin a write transaction"));
    WriteTransaction transaction(*this);
    m_inWrite = true;
    auto rollback = [&] {
        m_inWrite = false;
        // SQLite may already have rolled back on its own (a full disk, an I/O error).
        if (m_connection.inTransaction())
            m_connection.execute(QStringLiteral("ROLLBACK"));
    };
    try {
        body(transaction);
    } catch (...) {
        rollback();
        throw;
    }
    if (transaction.m_error) {
        rollback();
        m_lastError = transaction.m_error;
        return transaction.m_error;
    }
    m_inWrite = false;
    if (!m_connection.execute(QStringLiteral("COMMIT"))) {
        const ObjectDatabaseError error =
            failWithSqlite(ObjectDatabaseError::Code::TransactionFailed, QStringLiteral("Could not commit"));
        rollback();
        return error;
    }
    return std::nullopt;
}

// Negative sizes become 0. A call from another thread changes nothing and only logs a warning.
void ObjectDatabase::setCacheKilobytes(int kilobytes)
{
    if (checkThread())
        m_connection.execute(QStringLiteral("PRAGMA cache_size=-%1").arg(std::max(0, kilobytes)));
}
