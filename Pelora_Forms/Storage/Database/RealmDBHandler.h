#pragma once

#include "ObjectDatabase.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The one handle of the app's database. Every local store asks it for the
// database at each call; each thread gets its own connection.
//
// The file is "default.sqlite" in Application Support, with the lock item
// ("default.sqlite.lock") and the management item ("default.sqlite.management")
// beside it, and SQLite's write-ahead log and shared index while it is open.
// A database left in Documents by an older version is moved to Application
// Support by the first request (and by the next ones while the move cannot be
// completed); later requests do no folder work before SQLite.
class RealmDBHandler {
public:
    // Made on first use, once, even when first asked for from several threads.
    static RealmDBHandler &shared();

    static QString databaseFileName();
    // The label of the line printed on each request, before the file's location.
    static QString locationLabel();

    // Set once by the constructor: schema version 11, the nine record types.
    const ObjectDatabaseConfiguration &config() const { return m_config; }

    // The opened database for the calling thread, or null when it cannot be
    // opened (the reason is printed). Use it only on the thread that asked.
    // Threads asking at the same time take turns, so a database on its way out
    // of Documents is never opened or removed half-moved.
    std::shared_ptr<ObjectDatabase> database() const;
    // The next request looks after the folders again, as at a new start
    // (tests that change them between requests).
    static void startOverForTesting();

    RealmDBHandler(const RealmDBHandler &) = delete;
    RealmDBHandler &operator=(const RealmDBHandler &) = delete;

private:
    RealmDBHandler();

    // Moves a database left in Documents to Application Support. False when
    // the Documents database must stay where it is (Application Support holds
    // none after the moves, or a companion of the file could not follow it):
    // opening an empty file, or the file without its log, now would shadow the
    // user's data, and the next request would delete it.
    // The Documents items go only when Application Support holds a database
    // this app can open (a schema version from 1 to its own); a file of that
    // name that is none (another program's, a damaged one) keeps them both.
    bool relocate(const QString &documents, const QString &support) const;
    // Why the file is no database of a schema version this app knows, or none.
    std::optional<QString> unusableDatabase(const QString &filePath) const;

    ObjectDatabaseConfiguration m_config;
};
