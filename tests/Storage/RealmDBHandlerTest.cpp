/*
 * Checks RealmDBHandler, the shared handle whose database() gives each thread its own
 * ObjectDatabase connection over one fixed configuration. Its first successful request moves
 * default.sqlite with its lock file, management folder and -wal log from Documents to Application
 * Support. It drops an old Documents copy when Application Support already holds a database, and
 * keeps the Documents copy when the move or the target fails. Further tests cover schema upgrades,
 * refusal of newer files and how records are stored. startOverForTesting() makes the next request
 * redo the first-request work.
 */
#include "RealmDBHandler.h"
#include "CompanyName.h"
#include "ConsoleLog.h"
#include "Email.h"
#include "FormBuilderLocalStore.h"
#include "PDFSettings.h"
#include "PeloraFormEntity.h"
#include "PeloraFormTemplateList.h"
#include "Stamp.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <barrier>
#include <functional>
#include <thread>
#include <vector>

namespace {

// The configured database and every copy the tests place share this file name, so support() and
// documents() default to it.
const QString kFile = QStringLiteral("default.sqlite");

// Stamps are looked up by name, as object<Stamp>("Paid") does below; the action just repeats the
// name to make a complete record.
Stamp stamp(const QString &name)
{
    Stamp s;
    s.stampName = name;
    s.stampAction = name;
    return s;
}

class RealmDBHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both folders exist before each test, and tests that need one missing or blocked remove
        // it themselves.
        QDir().mkpath(root.documents());
        QDir().mkpath(root.applicationSupport());
    }
    // Connections belong to the thread that opened them, and closing them lets the next test
    // remove or replace the files.
    void TearDown() override { ObjectDatabase::closeThreadConnections(); }

    QString documents(const QString &name = kFile) const { return root.documents() + QLatin1Char('/') + name; }
    QString support(const QString &name = kFile) const { return root.applicationSupport() + QLatin1Char('/') + name; }

    // A database of the app's schema at `path` holding one stamp, closed again.
    void makeDatabase(const QString &path, const QString &stampName)
    {
        // The app's own configuration with only the path changed, so the file carries the app's
        // schema and version.
        ObjectDatabaseConfiguration configuration = RealmDBHandler::shared().config();
        configuration.filePath = path;
        {
            // Scoped so this connection is dropped before the thread's connections are closed,
            // which leaves the file free for the handler.
            auto db = ObjectDatabase::open(configuration);
            ASSERT_TRUE(db);
            // write() returns an error only on failure, so an empty result means the stamp was
            // stored.
            ASSERT_FALSE(db->write([&](WriteTransaction &t) { t.add(stamp(stampName)); }));
        }
        ObjectDatabase::closeThreadConnections();
    }

    // An absent result or an absent name reads as empty, so a failed read still compares as a
    // list.
    static QStringList stampNames(ObjectDatabase &db)
    {
        QStringList names;
        const auto stamps = db.objects<Stamp>();
        for (const auto &s : stamps.value_or(QList<Stamp>{}))
            names << s.stampName.value_or(QString());
        return names;
    }

    static bool exists(const QString &path) { return QFileInfo::exists(path); }
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        // The marker text makes an unreadable file differ from any empty or real content in
        // comparisons.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A database left uncleanly in Documents: the file, its lock and management
    // items, and a log that alone holds the commit of one stamp. `fileAlone`,
    // when given, receives a copy of the file without its log.
    void makeDocumentsDatabaseWithCommitInLog(const QString &stampName, const QString &fileAlone = QString())
    {
        ObjectDatabaseConfiguration configuration = RealmDBHandler::shared().config();
        // The database is made in its own numbered folder outside Documents and Application
        // Support, so the handler never touches it; m_elsewhere keeps the folders of repeated
        // calls apart.
        configuration.filePath = root.path() + QStringLiteral("/elsewhere%1/").arg(m_elsewhere++) + kFile;
        QDir().mkpath(QFileInfo(configuration.filePath).path());
        {
            auto db = ObjectDatabase::open(configuration);
            ASSERT_TRUE(db);
            // A reader holding an older snapshot keeps the new commit out of the file.
            sqlite3 *holder = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(configuration.filePath).constData(), &holder), SQLITE_OK);
            // BEGIN alone takes no snapshot; the SELECT inside the open transaction does, and it
            // lasts until the COMMIT below.
            sqlite3_exec(holder, "BEGIN; SELECT count(*) FROM Stamp;", nullptr, nullptr, nullptr);
            ASSERT_FALSE(db->write([&](WriteTransaction &t) { t.add(stamp(stampName)); }));
            // A non-empty log shows the commit sits in -wal rather than in the main file.
            ASSERT_GT(QFileInfo(configuration.filePath + "-wal").size(), 0);
            // Copying while the reader still holds its snapshot puts in Documents a main file
            // without the stamp next to the log that has it.
            for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                ASSERT_TRUE(QFile::copy(configuration.filePath + suffix, documents(kFile + suffix)));
            // fileAlone gets the main file only, for tests that show the file alone lacks the
            // commit.
            if (!fileAlone.isEmpty()) {
                ASSERT_TRUE(QFile::copy(configuration.filePath, fileAlone));
            }
            sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
            sqlite3_close(holder);
        }
        ObjectDatabase::closeThreadConnections();
        // The lock file and management folder are made by hand, since only the database file and
        // its logs were copied.
        QFile(documents(kFile + ".lock")).open(QIODevice::WriteOnly);
        QDir().mkpath(documents(kFile + ".management"));
    }

    // Runs SQL through a plain sqlite3 connection, outside the handler, to build files the app did
    // not write; a failing statement reports sqlite's message.
    void rawSql(const QString &path, const char *sql)
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        char *message = nullptr;
        EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(raw);
    }

    TempRoot root;

private:
    int m_elsewhere = 0;
};

TEST_F(RealmDBHandlerTest, TheConfigurationIsFixedByTheConstructor)
{
    const ObjectDatabaseConfiguration &config = RealmDBHandler::shared().config();
    // Schema version 12, and these nine record types in this order.
    EXPECT_EQ(config.schemaVersion, 12u);
    QStringList names;
    for (const auto &t : config.types)
        names << t.name();
    EXPECT_EQ(names,
              (QStringList{"PeloraFormTemplate", "PeloraFormEntity", "PeloraFormRowEntity", "Stamp",
                           "PeloraFormTemplates", "PeloraFormTemplateList", "CompanyName", "Email", "PDFSettings"}));
    EXPECT_EQ(QFileInfo(config.filePath).fileName(), kFile);
    ASSERT_TRUE(RealmDBHandler::shared().database());
    // Asking again after a database was opened yields an equal configuration.
    EXPECT_EQ(RealmDBHandler::shared().config(), config);
}

TEST_F(RealmDBHandlerTest, TheFirstRequestCreatesTheFileInApplicationSupportAndPrintsItsLocation)
{
    // With Application Support gone, the first request must create the folder as well as the file.
    QDir(root.applicationSupport()).removeRecursively();
    ConsoleLog::Capture console;
    auto db = RealmDBHandler::shared().database();
    ASSERT_TRUE(db);
    // Exactly one line is printed: the location label, a space and the full path of the file.
    EXPECT_EQ(console.lines(), QStringList{RealmDBHandler::locationLabel() + QLatin1Char(' ') + support()});
    EXPECT_TRUE(QFileInfo(support()).isFile());
    EXPECT_EQ(db->filePath(), support());
    EXPECT_EQ(db->storedSchemaVersion(), std::uint64_t(12));
}

TEST_F(RealmDBHandlerTest, TheFoldersAreLookedAfterByTheFirstRequestOnlyNotAtEveryAccess)
{
    ASSERT_TRUE(RealmDBHandler::shared().database());
    // What the first request did is not done again by the next ones: a
    // folder mode changed since, or a file of the database's name dropped
    // into Documents, stays as it is.
    ASSERT_TRUE(QFile::setPermissions(root.applicationSupport(), QFile::ReadOwner | QFile::WriteOwner |
                                                                     QFile::ExeOwner | QFile::ReadOther |
                                                                     QFile::ExeOther));
    writeFile(documents(), QByteArray("not moved"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(RealmDBHandler::shared().database());
    // The mode set after the first request is still there, so later requests do not reset folder
    // permissions.
    EXPECT_TRUE(QFileInfo(root.applicationSupport()).permissions() & QFile::ReadOther);
    EXPECT_EQ(readFile(documents()), QByteArray("not moved"));
    // Another thread's first request finds the work done as well.
    bool opened = false;
    // A new thread makes its own first request on its own connection, and the Documents file is
    // still not moved.
    std::thread([&] {
        opened = bool(RealmDBHandler::shared().database());
        ObjectDatabase::closeThreadConnections();
    }).join();
    EXPECT_TRUE(opened);
    EXPECT_EQ(readFile(documents()), QByteArray("not moved"));
}

TEST_F(RealmDBHandlerTest, ADatabaseInDocumentsMovesWithItsCompanionsAndOpensWithItsRecords)
{
    // makeDatabase leaves a lock file and a management folder next to the file, as the asserts
    // below check.
    makeDatabase(documents(), QStringLiteral("moved"));
    ASSERT_TRUE(exists(documents(kFile + ".lock")));
    ASSERT_TRUE(exists(documents(kFile + ".management")));
    ConsoleLog::Capture console;
    auto db = RealmDBHandler::shared().database();
    ASSERT_TRUE(db);
    EXPECT_EQ(stampNames(*db), QStringList{"moved"});
    for (const QString &name : {kFile, kFile + ".lock", kFile + ".management"}) {
        EXPECT_FALSE(exists(documents(name))) << name.toStdString();
        EXPECT_TRUE(exists(support(name))) << name.toStdString();
    }
    // A clean move prints one line only.
    EXPECT_EQ(console.lines().size(), 1) << console.lines().join('\n').toStdString();
}

TEST_F(RealmDBHandlerTest, WithoutALockItemTheFileMovesTheFailureIsPrintedAndTheRestIsRemoved)
{
    makeDatabase(documents(), QStringLiteral("moved"));
    // Without its lock the file still moves, and the missing lock shows up as a printed failure
    // before the location line.
    QFile::remove(documents(kFile + ".lock"));
    ConsoleLog::Capture console;
    auto db = RealmDBHandler::shared().database();
    ASSERT_TRUE(db);
    EXPECT_EQ(stampNames(*db), QStringList{"moved"});
    ASSERT_EQ(console.lines().size(), 2) << console.lines().join('\n').toStdString();
    EXPECT_TRUE(console.lines().first().contains(kFile + ".lock"));
    EXPECT_EQ(console.lines().last(), RealmDBHandler::locationLabel() + QLatin1Char(' ') + support());
    // The management item was not moved and is gone from Documents.
    EXPECT_FALSE(exists(documents(kFile + ".management")));
    EXPECT_FALSE(exists(documents()));
}

TEST_F(RealmDBHandlerTest, AnOldCopyInDocumentsIsRemovedWhenApplicationSupportHoldsADatabase)
{
    // Application Support already holds a database, so the Documents copy counts as old.
    makeDatabase(support(), QStringLiteral("current"));
    makeDatabase(documents(), QStringLiteral("old"));
    ConsoleLog::Capture console;
    auto db = RealmDBHandler::shared().database();
    ASSERT_TRUE(db);
    EXPECT_EQ(stampNames(*db), QStringList{"current"});
    // The Application Support data is opened, the first printed line says it "already exists", and
    // every Documents item is removed.
    EXPECT_TRUE(console.lines().first().contains(QLatin1String("already exists")))
        << console.lines().join('\n').toStdString();
    for (const QString &name : {kFile, kFile + ".lock", kFile + ".management", kFile + "-wal"})
        EXPECT_FALSE(exists(documents(name))) << name.toStdString();
}

TEST_F(RealmDBHandlerTest, WhenTheMoveFailsAndApplicationSupportHoldsNoDatabaseTheOnlyCopyIsKept)
{
    makeDatabase(documents(), QStringLiteral("only copy"));
    // Something that is not a database blocks the move.
    ASSERT_TRUE(QDir().mkpath(support()));
    ConsoleLog::Capture console;
    // The failed request returns no database and leaves the only copy with its lock in Documents.
    EXPECT_FALSE(RealmDBHandler::shared().database());
    EXPECT_TRUE(QFileInfo(documents()).isFile());
    EXPECT_TRUE(exists(documents(kFile + ".lock")));
    EXPECT_TRUE(console.lines().last().contains(QLatin1String("was kept"))) << console.lines().join('\n').toStdString();

    // Once the way is clear, the next request moves it with its data.
    ASSERT_TRUE(QDir(support()).removeRecursively());
    // A failed first request does not count as done: the next one tries the move again.
    auto db = RealmDBHandler::shared().database();
    ASSERT_TRUE(db);
    EXPECT_EQ(stampNames(*db), QStringList{"only copy"});
    EXPECT_FALSE(exists(documents()));
}

TEST_F(RealmDBHandlerTest, AFileInApplicationSupportThatIsNoDatabaseOfThisAppKeepsTheDocumentsDatabase)
{
    // Whatever holds the name in Application Support, only a database this
    // app can open may replace the one in Documents.
    const struct {
        const char *what;
        std::function<void()> make;
        const char *reason;
    } cases[] = {
        {"text", [this] { writeFile(support(), QByteArray(8192, 'x')); }, "not a database"},
        {"an empty file", [this] { writeFile(support(), QByteArray()); }, "no schema version"},
        {"another program's database", [this] { rawSql(support(), "CREATE TABLE notes(text TEXT);"); },
         "no schema version"},
        {"a database of a newer version",
         [this] {
             makeDatabase(support(), QStringLiteral("newer"));
             // user_version holds the schema version; 13 is above the app's 12.
             rawSql(support(), "PRAGMA user_version=13;");
         },
         "schema version 13"},
    };
    // Each case starts from fresh folders holding only the Documents database, then places its own
    // file at the Application Support path; reason is the text the printed failure must contain.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(root.documents()).removeRecursively() && QDir().mkpath(root.documents()));
        ASSERT_TRUE(QDir(root.applicationSupport()).removeRecursively() && QDir().mkpath(root.applicationSupport()));
        makeDatabase(documents(), QStringLiteral("only copy"));
        c.make();
        // The previous iteration's successful request would otherwise leave this iteration's move
        // undone.
        RealmDBHandler::startOverForTesting();
        const QByteArray documentsBytes = readFile(documents());
        const QByteArray supportBytes = readFile(support());

        ConsoleLog::Capture console;
        EXPECT_FALSE(RealmDBHandler::shared().database());
        // Both files must be byte for byte as before, so the refused target is neither moved over
        // nor rewritten.
        EXPECT_EQ(readFile(documents()), documentsBytes);
        EXPECT_EQ(readFile(support()), supportBytes);
        for (const QString &name : {kFile + ".lock", kFile + ".management"})
            EXPECT_TRUE(exists(documents(name))) << name.toStdString();
        const QString printed = console.lines().join('\n');
        EXPECT_TRUE(printed.contains(QLatin1String("was kept there and neither database was opened")))
            << printed.toStdString();
        EXPECT_TRUE(printed.contains(QLatin1String(c.reason))) << printed.toStdString();

        // Once the file in the way is gone, the Documents database moves with its data.
        ASSERT_TRUE(QFile::remove(support()));
        auto db = RealmDBHandler::shared().database();
        ASSERT_TRUE(db);
        EXPECT_EQ(stampNames(*db), QStringList{"only copy"});
        EXPECT_FALSE(exists(documents()));
        // Dropping the connection and closing this thread's connections frees the files for the
        // next case to remove.
        db.reset();
        ObjectDatabase::closeThreadConnections();
    }
}

TEST_F(RealmDBHandlerTest, WhenTheLogCannotFollowTheMovedFileTheFileGoesBackAndTheLogIsKept)
{
    // The helper's ASSERTs only return from the helper, so this wrapper stops the test on any
    // fatal failure inside it.
    ASSERT_NO_FATAL_FAILURE(makeDocumentsDatabaseWithCommitInLog(QStringLiteral("in the log")));
    // The log's size is kept to show that it comes through the failed move untouched.
    const qint64 logSize = QFileInfo(documents(kFile + "-wal")).size();
    // The file can move, its log cannot: something else has the log's name there.
    ASSERT_TRUE(QDir().mkpath(support(kFile + "-wal")));
    ConsoleLog::Capture console;
    // The expectations below show the file back in Documents, the log at its old size, the lock
    // items in place and no file left in Application Support.
    EXPECT_FALSE(RealmDBHandler::shared().database());
    const QString printed = console.lines().join('\n');
    EXPECT_TRUE(printed.contains(kFile + "-wal")) << printed.toStdString();
    EXPECT_TRUE(console.lines().last().contains(QLatin1String("was kept"))) << printed.toStdString();
    EXPECT_TRUE(QFileInfo(documents()).isFile());
    EXPECT_EQ(QFileInfo(documents(kFile + "-wal")).size(), logSize);
    for (const QString &name : {kFile + ".lock", kFile + ".management"})
        EXPECT_TRUE(exists(documents(name))) << name.toStdString();
    EXPECT_FALSE(exists(support()));

    // Once the way is clear, the next request moves the file with its log.
    ASSERT_TRUE(QDir(support(kFile + "-wal")).removeRecursively());
    auto db = RealmDBHandler::shared().database();
    ASSERT_TRUE(db);
    // The stamp was only in the log, so reading it shows the log moved with the file.
    EXPECT_EQ(stampNames(*db), QStringList{"in the log"});
    EXPECT_FALSE(exists(documents(kFile + "-wal")));
}

TEST_F(RealmDBHandlerTest, ACompanionLeftInDocumentsWithoutItsFileIsNotRemoved)
{
    makeDatabase(support(), QStringLiteral("current"));
    {
        QFile log(documents(kFile + "-wal"));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("the last commits");
    }
    auto db = RealmDBHandler::shared().database();
    ASSERT_TRUE(db);
    EXPECT_EQ(stampNames(*db), QStringList{"current"});
    // sizeof counts the terminating zero, so 17 - 1 = 16, the bytes written above; the stray log
    // is left as it was.
    EXPECT_EQ(QFileInfo(documents(kFile + "-wal")).size(), qint64(sizeof("the last commits") - 1));
}

TEST_F(RealmDBHandlerTest, WithoutAUsableApplicationSupportFolderNothingIsOpenedAndDocumentsIsKept)
{
    makeDatabase(documents(), QStringLiteral("only copy"));
    // A plain file takes the Application Support folder's name, so that folder can be neither used
    // nor created.
    ASSERT_TRUE(QDir(root.applicationSupport()).removeRecursively());
    QFile blocker(root.applicationSupport());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ConsoleLog::Capture console;
    EXPECT_FALSE(RealmDBHandler::shared().database());
    EXPECT_TRUE(QFileInfo(documents()).isFile());
    // Some failure is printed; its wording is not pinned.
    EXPECT_FALSE(console.lines().isEmpty());
}

TEST_F(RealmDBHandlerTest, CommitsStillInTheWriteAheadLogMoveWithTheFile)
{
    const QString fileAlone = root.path() + QStringLiteral("/alone.sqlite");
    ASSERT_NO_FATAL_FAILURE(makeDocumentsDatabaseWithCommitInLog(QStringLiteral("in the log"), fileAlone));
    // The file alone does not hold the stamp yet.
    sqlite3 *alone = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(fileAlone).constData(), &alone), SQLITE_OK);
    sqlite3_stmt *count = nullptr;
    // Not even its table: the whole schema is still in the log.
    const bool readable = sqlite3_prepare_v2(alone, "SELECT count(*) FROM Stamp", -1, &count, nullptr) == SQLITE_OK &&
                          sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int(count, 0) > 0;
    EXPECT_FALSE(readable);
    sqlite3_finalize(count);
    sqlite3_close(alone);

    auto db = RealmDBHandler::shared().database();
    ASSERT_TRUE(db);
    EXPECT_EQ(stampNames(*db), QStringList{"in the log"});
    // Reading the stamp, with no log left in Documents, shows the commit was moved along rather
    // than lost.
    EXPECT_FALSE(exists(documents(kFile + "-wal")));
}

TEST_F(RealmDBHandlerTest, ThreadsAskingWhileTheDatabaseMovesAllFindItsData)
{
    // While one thread moves the Documents items one by one, the others must
    // neither open the half-moved file nor remove the log still waiting in
    // Documents. Which thread comes when is up to the scheduler, hence rounds.
    for (int round = 0; round < 10 && !HasFailure(); ++round) {
        ASSERT_TRUE(QDir(root.applicationSupport()).removeRecursively());
        ASSERT_NO_FATAL_FAILURE(makeDocumentsDatabaseWithCommitInLog(QStringLiteral("in the log")));
        // Each round's Documents database must be moved again, so the first-request state is
        // reset.
        RealmDBHandler::startOverForTesting();
        constexpr int threadCount = 8;
        // The barrier releases all eight threads at once, so their first requests overlap.
        std::barrier start(threadCount);
        // Each thread writes only its own slot, so seen needs no lock.
        QStringList seen[threadCount];
        std::vector<std::thread> threads;
        ConsoleLog::Capture console;
        for (int i = 0; i < threadCount; ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                if (const auto db = RealmDBHandler::shared().database())
                    seen[i] = stampNames(*db);
                // Each thread closes its own connections before it ends.
                ObjectDatabase::closeThreadConnections();
            });
        }
        for (auto &t : threads)
            t.join();
        for (int i = 0; i < threadCount; ++i)
            EXPECT_EQ(seen[i], QStringList{"in the log"}) << "round " << round << ", thread " << i;
        EXPECT_FALSE(exists(documents()));
        EXPECT_FALSE(exists(documents(kFile + "-wal")));
    }
}

TEST_F(RealmDBHandlerTest, AnOlderSchemaIsUpgradedInPlaceAndANewerOneGivesNone)
{
    // Version 10 of the file: Stamp had no theme yet and the letterhead table did not exist.
    rawSql(support(), "CREATE TABLE \"Stamp\"(\"_id\" INTEGER PRIMARY KEY, \"stampName\" TEXT, \"stampImage\" BLOB, "
                      "\"stampAction\" TEXT, \"stampedByName\" TEXT, \"stampedByDesignation\" TEXT, "
                      "\"stampedByCompanyName\" TEXT);"
                      "INSERT INTO \"Stamp\"(\"stampName\",\"stampAction\") VALUES('Paid','Paid');"
                      "PRAGMA user_version=10;");
    {
        auto db = RealmDBHandler::shared().database();
        ASSERT_TRUE(db);
        // The version-10 file is brought to 12 in place, and the old stamp reads back equal to a
        // fresh one without a theme.
        EXPECT_EQ(db->storedSchemaVersion(), std::uint64_t(12));
        EXPECT_EQ(db->object<Stamp>(QStringLiteral("Paid")), stamp(QStringLiteral("Paid")));
        CompanyName letterhead;
        letterhead.companyName = QStringLiteral("ACME");
        Stamp themed = stamp(QStringLiteral("Paid"));
        themed.stampTheme = QStringLiteral("Green");
        // Storing a themed stamp and a letterhead shows that the new column and the new table
        // exist after the upgrade.
        ASSERT_FALSE(db->write([&](WriteTransaction &t) {
            t.add(letterhead);
            t.add(themed);
        }));
        EXPECT_EQ(db->object<Stamp>(QStringLiteral("Paid")), themed);
        // The letterhead is found under the key "Id", as in the record tests below.
        EXPECT_EQ(db->object<CompanyName>(QStringLiteral("Id")), letterhead);
    }
    // Closing makes the next request open the file anew and read the version raised below.
    ObjectDatabase::closeThreadConnections();

    rawSql(support(), "PRAGMA user_version=13;");
    ConsoleLog::Capture console;
    // A stored version above 12 gives no database, and the last printed line names the version.
    EXPECT_FALSE(RealmDBHandler::shared().database());
    EXPECT_TRUE(console.lines().last().contains(QLatin1String("schema version 13")))
        << console.lines().join('\n').toStdString();
}

// A file of version 11 stored template rows without places: they read back
// in the order they were stored, and the first new order gives them places.
TEST_F(RealmDBHandlerTest, TemplateRowsOfAVersion11FileKeepTheirOrderAndTakePlacesOnTheFirstReorder)
{
    rawSql(support(), "CREATE TABLE \"PeloraFormTemplate\"(\"_id\" INTEGER PRIMARY KEY, \"inputType\" TEXT, "
                      "\"title\" TEXT, \"defaultValue\" TEXT, \"primaryId\" TEXT, \"templateName\" TEXT, "
                      "\"isMandatory\" TEXT, \"videoData\" TEXT);"
                      "INSERT INTO \"PeloraFormTemplate\"(\"inputType\",\"title\",\"primaryId\",\"templateName\") "
                      "VALUES('Text box','Site','PeloraTemplate_Site_Visit','Visit'),"
                      "('Number box','Count','PeloraTemplate_Count_Visit','Visit'),"
                      "('Date picker','Date','PeloraTemplate_Date_Visit','Visit');"
                      "PRAGMA user_version=11;");
    auto db = RealmDBHandler::shared().database();
    ASSERT_TRUE(db);
    EXPECT_EQ(db->storedSchemaVersion(), std::uint64_t(12));
    FormBuilderLocalStore store;
    // titles() returns the stored order Site, Count, Date, although no row has a position yet.
    EXPECT_EQ(*store.titles(QStringLiteral("Visit"), db), (QStringList{"Site", "Count", "Date"}));
    const QList<PeloraFormTemplate> rows = *store.fetchAll(db);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].inputType, "Number box");
    EXPECT_FALSE(rows[1].position);

    // writeReordered takes the rows in the wanted order; the checks below show it also gives each
    // one a position.
    ASSERT_FALSE(store.writeReordered({rows[2], rows[0], rows[1]}, db));
    EXPECT_EQ(*store.titles(QStringLiteral("Visit"), db), (QStringList{"Date", "Site", "Count"}));
    const QList<PeloraFormTemplate> placed = *store.fetchAll(db);
    for (const PeloraFormTemplate &row : placed)
        EXPECT_TRUE(row.position) << row.title->toStdString();
    // The connection is dropped before the thread's connections are closed.
    db.reset();
    ObjectDatabase::closeThreadConnections();
}

TEST_F(RealmDBHandlerTest, ThreadsShareOneHandleAndEachGetsItsOwnConnection)
{
    std::barrier start(2);
    RealmDBHandler *handles[2] = {};
    std::shared_ptr<ObjectDatabase> fromThread[2];
    QStringList seen[2];
    std::thread threads[2];
    // write() gives an empty optional on success; the stamp added on the main thread is what both
    // threads must see.
    ASSERT_TRUE(RealmDBHandler::shared().database()->write([](WriteTransaction &t) { t.add(stamp("main")); }) ==
                std::nullopt);
    for (int i = 0; i < 2; ++i) {
        threads[i] = std::thread([&, i] {
            start.arrive_and_wait();
            handles[i] = &RealmDBHandler::shared();
            fromThread[i] = handles[i]->database();
            if (fromThread[i])
                seen[i] = stampNames(*fromThread[i]);
            ObjectDatabase::closeThreadConnections();
        });
    }
    for (auto &t : threads)
        t.join();
    // Every thread gets one and the same handle, but each thread's database() is a connection of
    // its own, distinct also from the main thread's.
    EXPECT_EQ(handles[0], handles[1]);
    EXPECT_EQ(handles[0], &RealmDBHandler::shared());
    ASSERT_TRUE(fromThread[0] && fromThread[1]);
    EXPECT_NE(fromThread[0], fromThread[1]);
    EXPECT_NE(fromThread[0], RealmDBHandler::shared().database());
    EXPECT_EQ(seen[0], QStringList{"main"});
    EXPECT_EQ(seen[1], QStringList{"main"});
}

class StoredRecordsTest : public RealmDBHandlerTest {
protected:
    void SetUp() override
    {
        RealmDBHandlerTest::SetUp();
        // Each record test gets the main thread's database opened once here.
        db = RealmDBHandler::shared().database();
        ASSERT_TRUE(db);
    }
    void TearDown() override
    {
        // The test's connection is dropped before the base TearDown closes the thread's
        // connections.
        db.reset();
        RealmDBHandlerTest::TearDown();
    }

    // A form row keyed formId_title that carries its own copy of a text template row under the
    // same key.
    static PeloraFormRowEntity row(const QString &formId, const QString &title, const QString &value)
    {
        PeloraFormTemplate copy;
        copy.primaryId = formId + QLatin1Char('_') + title;
        copy.title = title;
        copy.inputType = QStringLiteral("Text box");
        PeloraFormRowEntity r;
        r.primaryId = copy.primaryId;
        r.checkedInValue = value;
        r.rowTemplate = copy;
        return r;
    }

    std::shared_ptr<ObjectDatabase> db;
};

TEST_F(StoredRecordsTest, EveryRecordTypeOfTheSchemaIsStoredAndReadWhole)
{
    PeloraFormTemplate templateRow;
    templateRow.primaryId = QStringLiteral("PeloraTemplate_Colour_Car");
    templateRow.title = QStringLiteral("Colour");
    templateRow.templateName = QStringLiteral("Car");
    templateRow.inputType = QStringLiteral("Options picker");
    templateRow.options = {QStringLiteral("Red"), QStringLiteral("Blue")};
    // A 200 KiB attachment shows that large blobs are stored and read back whole.
    templateRow.imageAttachments = {QByteArray(200 * 1024, 'j')};
    templateRow.isMandatory = QStringLiteral("Yes");
    PeloraFormEntity form;
    form.formId = QStringLiteral("Car_05Mar2024_142233");
    form.formName = form.formId;
    form.template_ = QStringLiteral("Car");
    form.rowEntities = {row(*form.formId, "Colour", "Red"), row(*form.formId, "Notes", "")};
    Stamp paid = stamp(QStringLiteral("Paid"));
    paid.stampImage = QByteArray("\xff\xd8", 2);
    CompanyName letterhead;
    letterhead.companyDetail_1 = QStringLiteral("1 Road");
    Email email;
    email.emailTo = QStringLiteral("a@b.c");
    PDFSettings settings;
    settings.primaryId = QStringLiteral("PDF_Settings");
    // An empty watermark must read back as empty, not as absent.
    settings.watermark = QString("");
    PeloraFormTemplateList unused;
    unused.primaryId = QStringLiteral("L");
    unused.templates = {PeloraFormTemplates{QStringLiteral("T"), QStringLiteral("T")}};

    ASSERT_FALSE(db->write([&](WriteTransaction &t) {
        t.add(templateRow);
        t.add(form);
        t.add(paid);
        t.add(letterhead);
        t.add(email);
        t.add(settings);
        t.add(unused);
    }));
    EXPECT_EQ(db->object<PeloraFormTemplate>(templateRow.primaryId), templateRow);
    EXPECT_EQ(db->object<PeloraFormEntity>(form.formId), form);
    EXPECT_EQ(db->object<PeloraFormRowEntity>(form.rowEntities.first().primaryId), form.rowEntities.first());
    EXPECT_EQ(db->object<Stamp>(QStringLiteral("Paid")), paid);
    EXPECT_EQ(db->object<CompanyName>(QStringLiteral("Id")), letterhead);
    EXPECT_EQ(db->object<Email>(QStringLiteral("Id")), email);
    EXPECT_EQ(db->object<PDFSettings>(QStringLiteral("PDF_Settings")), settings);
    EXPECT_EQ(db->object<PeloraFormTemplateList>(QStringLiteral("L")), unused);
    // The template row and the two row copies are records of one type.
    EXPECT_EQ(db->count<PeloraFormTemplate>(), 3);
}

TEST_F(StoredRecordsTest, ASavedFormUpdatesInPlaceAndItsRowListKeepsOrderAndDuplicates)
{
    PeloraFormEntity first;
    first.formId = QStringLiteral("F1");
    first.rowEntities = {row("F1", "A", "1"), row("F1", "B", "2")};
    PeloraFormEntity second;
    second.formId = QStringLiteral("F2");
    ASSERT_FALSE(db->write([&](WriteTransaction &t) {
        t.add(first);
        t.add(second);
    }));
    // Two rows with one title share one record; the list keeps both places.
    first.formName = QStringLiteral("Renamed");
    // A rename plus a new list with three entries, two of them for title B.
    first.rowEntities = {row("F1", "B", "two"), row("F1", "A", "1"), row("F1", "B", "two")};
    ASSERT_FALSE(db->write([&](WriteTransaction &t) { t.add(first); }));

    const auto forms = db->objects<PeloraFormEntity>();
    ASSERT_TRUE(forms);
    ASSERT_EQ(forms->size(), 2);
    // After its update F1 keeps its first place in the plain listing, while newestFirst still puts
    // F2 first.
    EXPECT_EQ(forms->at(0), first);
    EXPECT_EQ(db->objects<PeloraFormEntity>(ObjectQuery<PeloraFormEntity>().newestFirst())->first().formId,
              QStringLiteral("F2"));
    // Only two row records exist, F1_A and F1_B, although the list names F1_B twice.
    EXPECT_EQ(db->count<PeloraFormRowEntity>(), 2);
}

TEST_F(StoredRecordsTest, DeletingARowLeavesTheFormsListAndDeletingACopyClearsTheLink)
{
    PeloraFormEntity form;
    form.formId = QStringLiteral("F");
    form.rowEntities = {row("F", "A", "1"), row("F", "B", "2"), row("F", "A", "1")};
    ASSERT_FALSE(db->write([&](WriteTransaction &t) { t.add(form); }));

    ASSERT_FALSE(db->write([](WriteTransaction &t) {
        // Removing F_A takes both of its entries out of the form's list, so only F_B is left.
        EXPECT_EQ(t.remove<PeloraFormRowEntity>(QStringLiteral("F_A")), 1);
        // Removing the copy keyed F_B clears row F_B's rowTemplate link but keeps the row.
        EXPECT_EQ(t.remove<PeloraFormTemplate>(QStringLiteral("F_B")), 1);
    }));
    const auto stored = db->object<PeloraFormEntity>(QStringLiteral("F"));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->rowEntities.size(), 1);
    EXPECT_EQ(stored->rowEntities.first().primaryId, QStringLiteral("F_B"));
    EXPECT_FALSE(stored->rowEntities.first().rowTemplate.has_value());
    // The removed row's copy stays: deleting does not cascade.
    EXPECT_TRUE(db->contains<PeloraFormTemplate>(QStringLiteral("F_A")));

    // Deleting the form leaves its row records in place.
    ASSERT_FALSE(db->write([](WriteTransaction &t) { t.remove<PeloraFormEntity>(QStringLiteral("F")); }));
    EXPECT_TRUE(db->contains<PeloraFormRowEntity>(QStringLiteral("F_B")));
}

} // namespace
