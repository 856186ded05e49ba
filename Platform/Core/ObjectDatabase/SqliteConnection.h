#pragma once

#include "SqliteStatement.h"

#include <QHash>
#include <QSet>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection with a cache of prepared statements. Used by one thread
// only (the object database checks that); it is opened without SQLite's own
// mutex for that reason. Past WalCheckpointer::pageThreshold() log pages its
// commits ask the WalCheckpointer to checkpoint the write-ahead log on its own
// thread; only past writerCheckpointPages() (that thread fell behind) does a
// commit copy the log back itself, and past writerWaitPages() it waits for
// that thread first.
class SqliteConnection {
public:
    SqliteConnection() = default;
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;
    ~SqliteConnection();

    // Sets up the SQLite library for this program once; every opening of a
    // file calls it first.
    static void prepareLibrary();

    // Opens (creating when absent) the file. False with errorMessage() set on failure.
    bool open(const QString &filePath, int busyTimeoutMilliseconds);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // A prepared statement from the cache; invalid when the SQL does not compile.
    SqliteStatement prepare(const QString &sql);
    // Runs one or more statements without parameters (schema, pragmas, BEGIN/COMMIT).
    bool execute(const QString &sql);

    bool inTransaction() const;
    QString errorMessage() const;
    int errorCode() const;

private:
    static int walCommitted(void *connection, sqlite3 *db, const char *name, int pages);

    sqlite3 *m_db = nullptr;
    QString m_filePath;
    QHash<QString, sqlite3_stmt *> m_statements;
    QSet<sqlite3_stmt *> m_inUse;
};
