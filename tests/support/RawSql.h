#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <sqlite3.h>

// Runs SQL on a database file through a connection of its own, as another
// program would (a trigger that refuses writes, a table changed behind the
// app's back).
inline void rawSql(const QString &databasePath, const QString &sql)
{
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(databasePath).constData(), &raw), SQLITE_OK);
    // The app's log checkpointer may hold the file for a moment; wait as the
    // app's own connections do.
    sqlite3_busy_timeout(raw, 10000);
    char *message = nullptr;
    EXPECT_EQ(sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(raw);
}
