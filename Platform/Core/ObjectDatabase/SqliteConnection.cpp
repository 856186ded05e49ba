#include "SqliteConnection.h"

#include "WalCheckpointer.h"

#include <sqlite3.h>

#include <mutex>

SqliteConnection::~SqliteConnection()
{
    close();
}

void SqliteConnection::prepareLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // SQLite's memory statistics take one lock for the whole program on
        // every allocation: readers on several threads wait on each other
        // there. Nothing reads those statistics.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    });
}

bool SqliteConnection::open(const QString &filePath, int busyTimeoutMilliseconds)
{
    prepareLibrary();
    close();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    const int rc = sqlite3_open_v2(filePath.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // Keep the handle until the message has been read; close() frees it.
        return false;
    }
    sqlite3_busy_timeout(m_db, busyTimeoutMilliseconds);
    // Replaces SQLite's own automatic checkpoint, which runs inside a commit.
    m_filePath = filePath;
    sqlite3_wal_hook(m_db, &SqliteConnection::walCommitted, this);
    return true;
}

int SqliteConnection::walCommitted(void *connection, sqlite3 *db, const char *name, int pages)
{
    const QString &filePath = static_cast<SqliteConnection *>(connection)->m_filePath;
    // The writer's own checkpoint is passive: when the thread's is running it
    // copies nothing, and the thread's copies only what the log held when it
    // began. What neither copied is asked of the thread again, or it would
    // stay only in the log after the last save.
    const auto copyBackOrAsk = [&] {
        int logFrames = -1;
        int copied = -1;
        const int rc = sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
        if (rc != SQLITE_OK || copied < logFrames)
            WalCheckpointer::shared().request(filePath);
    };
    if (pages >= WalCheckpointer::writerWaitPages()) {
        // The disk cannot keep up: a checkpoint that is running holds the
        // log, so this save waits for it, then copies the rest itself.
        WalCheckpointer::shared().waitUntilIdle();
        copyBackOrAsk();
    } else if (pages >= WalCheckpointer::writerCheckpointPages()) {
        // The checkpoint thread fell behind: this commit copies the log back
        // itself.
        copyBackOrAsk();
    } else if (pages >= WalCheckpointer::pageThreshold()) {
        WalCheckpointer::shared().request(filePath);
    }
    WalCheckpointer::shared().committed(filePath);
    return SQLITE_OK;
}

void SqliteConnection::close()
{
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    m_statements.clear();
    m_inUse.clear();
    if (m_db) {
        // What this connection leaves in the log is folded in now, unless
        // another connection is using it (SQLite removes the log anyway when
        // the last connection closes cleanly).
        sqlite3_busy_timeout(m_db, 0);
        sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

SqliteStatement SqliteConnection::prepare(const QString &sql)
{
    if (!m_db)
        return SqliteStatement();
    auto it = m_statements.constFind(sql);
    if (it != m_statements.constEnd() && !m_inUse.contains(it.value()))
        return SqliteStatement(it.value(), &m_inUse);
    const bool cache = it == m_statements.constEnd();
    sqlite3_stmt *statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(m_db, utf8.constData(), static_cast<int>(utf8.size()), cache ? SQLITE_PREPARE_PERSISTENT : 0,
                           &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return SqliteStatement();
    }
    if (!cache)
        return SqliteStatement(statement, nullptr);
    m_statements.insert(sql, statement);
    return SqliteStatement(statement, &m_inUse);
}

bool SqliteConnection::execute(const QString &sql)
{
    if (!m_db)
        return false;
    return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteConnection::inTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

QString SqliteConnection::errorMessage() const
{
    if (!m_db)
        return QStringLiteral("out of memory");
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

int SqliteConnection::errorCode() const
{
    return m_db ? sqlite3_extended_errcode(m_db) : SQLITE_NOMEM;
}
