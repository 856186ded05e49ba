/*
 * Exercises ObjectDatabase end to end against real SQLite files in a temporary root: creating and
 * upgrading the schema, add-or-update by primary key, absent versus empty values, linked records
 * and lists, queries, projections, list fill counts, per-thread connections, file permissions and
 * the checkpointing of the write-ahead log by WalCheckpointer. Record types describe themselves
 * through objectTypeName, primaryKey() and objectFields(). A type that reuses a stored name with
 * fewer fields reads as a projection, and one whose field types disagree is refused. The fixture
 * opens connections through openDb and closes this thread's connections in TearDown. WatchedFiles
 * wraps SQLite's default file layer to count log syncs and to stall a checkpoint's first copy, so
 * the log tests can stage slow or overlapping checkpoints; those tests close every connection
 * before the layer goes away.
 */
#include "ObjectDatabase.h"
#include "TempRoot.h"
#include "WalCheckpointer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

#include <sys/stat.h>

namespace {

// Linked record type: Note points at one through mainTag and lists several in tags. Its key is
// name, so adding a Tag whose name is already stored updates that record.
struct Tag {
    std::optional<QString> name;
    std::optional<QString> colour;

    // Types that share this name read the same stored records, as NoteHeader and WrongNote do with
    // "Note".
    static constexpr const char *objectTypeName = "Tag";
    static QString primaryKey() { return QStringLiteral("name"); }
    // Each entry pairs a stored field name with a member pointer; the tests compare records read
    // back with those written, so every field listed here takes part.
    static constexpr auto objectFields()
    {
        return std::make_tuple(objectField("name", &Tag::name), objectField("colour", &Tag::colour));
    }
    // The defaulted comparison lets the tests compare whole records read back with those written,
    // links and lists included.
    bool operator==(const Tag &) const = default;
};

// Main record type, covering each kind of field the tests store: optional text and bytes, lists of
// text and of bytes, one optional link and a list of links.
struct Note {
    std::optional<QString> noteId;
    std::optional<QString> text;
    std::optional<QByteArray> picture;
    // Lists have no absent state: a record stored without entries reads back with empty lists.
    QList<QString> lines;
    QList<QByteArray> pictures;
    std::optional<Tag> mainTag;
    QList<Tag> tags;

    static constexpr const char *objectTypeName = "Note";
    static QString primaryKey() { return QStringLiteral("noteId"); }
    static constexpr auto objectFields()
    {
        return std::make_tuple(objectField("noteId", &Note::noteId), objectField("text", &Note::text),
                               objectField("picture", &Note::picture), objectField("lines", &Note::lines),
                               objectField("pictures", &Note::pictures), objectField("mainTag", &Note::mainTag),
                               objectField("tags", &Note::tags));
    }
    bool operator==(const Note &) const = default;
};

// A read-only view of Note: its key and text, nothing else.
struct NoteHeader {
    std::optional<QString> noteId;
    std::optional<QString> text;

    static constexpr const char *objectTypeName = "Note";
    static QString primaryKey() { return QStringLiteral("noteId"); }
    static constexpr auto objectFields()
    {
        // Fields come in another order than Note declares them, yet the reads still fill text and
        // noteId correctly.
        return std::make_tuple(objectField("text", &NoteHeader::text), objectField("noteId", &NoteHeader::noteId));
    }
};

// Claims to be a Note, but "text" is bytes there.
struct WrongNote {
    std::optional<QString> noteId;
    // QByteArray where the stored Note has text: the tests expect reads of this type to give no
    // value and lastError to report UnknownType.
    std::optional<QByteArray> text;

    static constexpr const char *objectTypeName = "Note";
    static QString primaryKey() { return QStringLiteral("noteId"); }
    static constexpr auto objectFields()
    {
        return std::make_tuple(objectField("noteId", &WrongNote::noteId), objectField("text", &WrongNote::text));
    }
};

// Not in the schema below.
struct Stranger {
    // No configuration lists this type, so adding one fails the whole transaction with
    // UnknownType.
    std::optional<QString> id;
    static constexpr const char *objectTypeName = "Stranger";
    static QString primaryKey() { return QStringLiteral("id"); }
    static constexpr auto objectFields() { return std::make_tuple(objectField("id", &Stranger::id)); }
};

// Sets the key and, only for a non-null text, the text. QString() leaves text absent, while
// QString("") sets it present but empty; the absent-versus-empty tests rely on that difference.
Note note(const QString &id, const QString &text = QString())
{
    Note n;
    n.noteId = id;
    if (!text.isNull())
        n.text = text;
    return n;
}

// The colour defaults to "red", so most tags have a filled colour; pass "" for an empty one or
// build a Tag with std::nullopt for an absent one.
Tag tag(const QString &name, const QString &colour = QStringLiteral("red"))
{
    return Tag{name, colour};
}

// Keys of the notes in their read order; a note without a key is listed as "<absent>", so it still
// shows up in the comparison.
QStringList ids(const QList<Note> &notes)
{
    QStringList result;
    for (const auto &n : notes)
        result << n.noteId.value_or(QStringLiteral("<absent>"));
    return result;
}

// Each test gets its own TempRoot. TearDown closes this thread's connections, so the next test
// does not get this test's connection back for a file that is gone.
class ObjectDatabaseTest : public ::testing::Test {
protected:
    void TearDown() override { ObjectDatabase::closeThreadConnections(); }

    // Schema version 3 by default; the upgrade test writes versions 2 and 4 into the file by hand
    // around it. Tag must be listed, since Note links to it; leaving Tag out is rejected as
    // InvalidConfiguration.
    ObjectDatabaseConfiguration configuration(std::uint64_t version = 3) const
    {
        ObjectDatabaseConfiguration c;
        c.filePath = root.path() + QStringLiteral("/notes.sqlite");
        c.schemaVersion = version;
        c.types = ObjectDatabaseConfiguration::typesOf<Tag, Note>();
        return c;
    }
    // The same, with the indexes an app would keep for its list screens.
    ObjectDatabaseConfiguration indexedConfiguration() const
    {
        ObjectDatabaseConfiguration c = configuration();
        // text gets a field index; the list fill index keeps, for Note::tags, the counts of
        // entries whose Tag::colour is filled, which ListFillTest compares with the counts joined
        // at read time.
        c.fieldIndexes = {ObjectFieldIndex::of(&Note::text)};
        c.listFillIndexes = {ObjectListFillIndex::of(&Note::tags, &Tag::colour)};
        return c;
    }

    // Uses EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
    // returning void; callers ASSERT_TRUE on the result before they dereference it.
    std::shared_ptr<ObjectDatabase> openDb(bool indexed = false)
    {
        ObjectDatabaseError error;
        auto db = ObjectDatabase::open(indexed ? indexedConfiguration() : configuration(), &error);
        EXPECT_TRUE(db) << error.localizedDescription().toStdString();
        return db;
    }

    // write() gives an error only on failure, so an empty optional means committed. The ASSERT
    // returns only from this helper, not from the calling test.
    static void writeOk(ObjectDatabase &db, const std::function<void(WriteTransaction &)> &body)
    {
        const auto error = db.write(body);
        ASSERT_FALSE(error) << error->localizedDescription().toStdString();
    }

    // The log tests save 64 KB pictures: 16 pages of data and a few of the
    // tables' each.
    static constexpr int pictureBytes = 64 * 1024;
    // 64 KB / 4096 = 16 data pages, plus 4 for the tables: 20 pages per save.
    static constexpr int pagesPerSave = pictureBytes / 4096 + 4;
    // Each call stores a new key i, so every save is an insert and the log keeps growing; the same
    // key again would be an update.
    static void savePicture(ObjectDatabase &db, int i)
    {
        Note n = note(QString::number(i));
        n.picture = QByteArray(pictureBytes, 'p');
        writeOk(db, [&](WriteTransaction &t) { t.add(n); });
    }
    // Saves that many pictures; gives the largest the log grew to.
    static qint64 savePicturesWatchingLog(ObjectDatabase &db, int saves)
    {
        // The log lies beside the file under the "-wal" suffix, the name SQLite gives it.
        const QString log = db.filePath() + QStringLiteral("-wal");
        qint64 largestLog = 0;
        for (int i = 0; i < saves; ++i) {
            savePicture(db, i);
            // Sampled after each commit returns, so the size a commit left the log at is caught
            // before the next save.
            largestLog = std::max(largestLog, QFileInfo(log).size());
        }
        return largestLog;
    }

    // Runs raw SQL on the file, as another program (or an older app) would.
    void rawSql(const QString &path, const char *sql)
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        char *message = nullptr;
        const int rc = sqlite3_exec(raw, sql, nullptr, nullptr, &message);
        // SQLite's message is printed on failure; message stays null on success, hence the check.
        EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(raw);
    }

    // Temporary directory holding notes.sqlite and everything SQLite and ObjectDatabase put beside
    // it, for one test.
    TempRoot root;
};

TEST_F(ObjectDatabaseTest, CreatesTheFileInWalModeWithItsCompanionsAndSchemaVersion)
{
    auto db = openDb();
    ASSERT_TRUE(db);
    EXPECT_TRUE(QFileInfo(db->filePath()).isFile());
    // The lock item and the management directory sit beside the file; their paths come from
    // ObjectDatabase, which works them out from the file path.
    EXPECT_TRUE(QFileInfo::exists(ObjectDatabase::lockItemPath(db->filePath())));
    EXPECT_TRUE(QFileInfo(ObjectDatabase::managementItemPath(db->filePath())).isDir());
    EXPECT_EQ(db->storedSchemaVersion(), std::uint64_t(3));
    EXPECT_EQ(db->objects<Note>()->size(), 0);
    // The same thread gets the same connection back.
    EXPECT_EQ(openDb().get(), db.get());

    // A second, raw connection asks the file itself: WAL mode is recorded in the database file, so
    // any connection opening it reports "wal".
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db->filePath()).constData(), &raw), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

TEST_F(ObjectDatabaseTest, AddOrUpdateKeepsTheRecordInPlaceAndReadsInInsertionOrder)
{
    auto db = openDb();
    writeOk(*db, [](WriteTransaction &t) {
        t.add(note("a", "first"));
        t.add(note("b"));
        t.add(note("c"));
    });
    // Re-adding key "a" with new text and lines updates it where it stood: "a" stays first in
    // insertion order, and the count stays at 3.
    Note edited = note("a", "edited");
    edited.lines = {QStringLiteral("x")};
    writeOk(*db, [&](WriteTransaction &t) { t.add(edited); });

    EXPECT_EQ(ids(*db->objects<Note>()), (QStringList{"a", "b", "c"}));
    // newestFirst reverses insertion order: c, b, a.
    EXPECT_EQ(ids(*db->objects<Note>(ObjectQuery<Note>().newestFirst())), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(db->object<Note>(QStringLiteral("a")), edited);
    EXPECT_EQ(db->count<Note>(), 3);
    EXPECT_FALSE(db->object<Note>(QStringLiteral("zzz")).has_value());
}

TEST_F(ObjectDatabaseTest, OnlyOneRecordMayHaveAnAbsentKey)
{
    auto db = openDb();
    Note first;
    first.text = QStringLiteral("one");
    Note second;
    second.text = QStringLiteral("two");
    // Two keyless notes in one transaction: the second replaces the first, so besides "k" only
    // "two" remains, a count of 2.
    writeOk(*db, [&](WriteTransaction &t) {
        t.add(first);
        t.add(note("k"));
        t.add(second);
    });
    EXPECT_EQ(db->count<Note>(), 2);
    EXPECT_EQ(db->object<Note>(std::nullopt)->text, QStringLiteral("two"));
    // An empty key is a key of its own, not the absent one.
    writeOk(*db, [](WriteTransaction &t) { t.add(note(QString(""), "empty")); });
    EXPECT_EQ(db->count<Note>(), 3);
    EXPECT_EQ(db->object<Note>(QString(""))->text, QStringLiteral("empty"));
}

TEST_F(ObjectDatabaseTest, AbsentAndEmptyValuesStayApartAndListsKeepOrderAndDuplicates)
{
    auto db = openDb();
    // Text set to an empty string and picture to an empty QByteArray: both are present but empty,
    // and must not read back as absent.
    Note n = note("n", "");
    n.picture = QByteArray();
    // A repeated entry, an empty entry and non-ASCII text check that text lists keep their order,
    // their repeats and their encoding.
    n.lines = {QStringLiteral("b"), QString(""), QStringLiteral("b"), QStringLiteral("ü ☃")};
    // Byte entries starting with a zero byte check that blobs are not cut short at a NUL, next to
    // an empty entry.
    n.pictures = {QByteArray("\x00\x01", 2), QByteArray(), QByteArray("\x00\x01", 2)};
    n.mainTag = tag("t1");
    // t1 is both the main tag and a list entry, and t2 is listed twice.
    n.tags = {tag("t2"), tag("t1"), tag("t2")};
    writeOk(*db, [&](WriteTransaction &t) { t.add(n); });

    const auto stored = db->object<Note>(QStringLiteral("n"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text, QString(""));
    ASSERT_TRUE(stored->picture.has_value());
    EXPECT_TRUE(stored->picture->isEmpty());
    EXPECT_EQ(stored->lines, n.lines);
    EXPECT_EQ(stored->pictures, n.pictures);
    EXPECT_EQ(stored->mainTag, tag("t1"));
    EXPECT_EQ(stored->tags, n.tags);
    // The linked tags are records of their own, stored once each.
    EXPECT_EQ(db->count<Tag>(), 2);

    // A note with only its key checks that absent fields and empty lists come back as such.
    const Note bare = note("bare");
    writeOk(*db, [&](WriteTransaction &t) { t.add(bare); });
    EXPECT_EQ(db->object<Note>(QStringLiteral("bare")), bare);
}

// A record stored anew starts with empty lists; one stored again has its
// lists replaced, also right after it was inserted and where a deleted
// record's row id comes round again.
TEST_F(ObjectDatabaseTest, ListsStartEmptyOnAnInsertAndAreReplacedOnAnUpdate)
{
    auto db = openDb();
    // pictures is derived from lines, so one comparison covers both list tables: {"x","y"} gives
    // the single picture "x,y", and {} gives one empty picture.
    const auto withLines = [](const QString &id, const QStringList &lines) {
        Note n = note(id);
        n.lines = lines;
        n.pictures = {lines.join(QLatin1Char(',')).toUtf8()};
        return n;
    };
    writeOk(*db, [&](WriteTransaction &t) {
        t.add(withLines("a", {"x", "y"}));
        t.add(withLines("a", {"z"})); // the row just inserted, again
    });
    EXPECT_EQ(db->object<Note>(QStringLiteral("a")), withLines("a", {"z"}));
    writeOk(*db, [&](WriteTransaction &t) {
        t.remove<Note>(QStringLiteral("a"));
        t.add(withLines("b", {"w"})); // may take a's row id
        // c is inserted with no lines, then stored again in the same transaction with three.
        t.add(withLines("c", {}));
        t.add(withLines("c", {"1", "2", "3"}));
    });
    EXPECT_EQ(db->object<Note>(QStringLiteral("b")), withLines("b", {"w"}));
    EXPECT_EQ(db->object<Note>(QStringLiteral("c")), withLines("c", {"1", "2", "3"}));
    // A later transaction's update replaces the three lines by one rather than adding to them.
    writeOk(*db, [&](WriteTransaction &t) { t.add(withLines("c", {"4"})); });
    EXPECT_EQ(db->object<Note>(QStringLiteral("c")), withLines("c", {"4"}));
    EXPECT_FALSE(db->object<Note>(QStringLiteral("a")));
}

TEST_F(ObjectDatabaseTest, AddingALinkedRecordUpdatesItByItsKey)
{
    auto db = openDb();
    Note n = note("n");
    n.tags = {tag("t", "red")};
    writeOk(*db, [&](WriteTransaction &t) {
        // "other" is added first, so it comes before "t" in Tag's insertion order.
        t.add(tag("other"));
        t.add(n);
    });
    Note again = note("m");
    // The same tag key reached through another note's mainTag, with a new colour: the stored Tag
    // is updated, not duplicated.
    again.mainTag = tag("t", "blue");
    writeOk(*db, [&](WriteTransaction &t) { t.add(again); });
    // One record per key: both notes see the update; it kept its place.
    EXPECT_EQ(db->object<Note>(QStringLiteral("n"))->tags.first().colour, QStringLiteral("blue"));
    QStringList tagNames;
    const auto tags = db->objects<Tag>();
    for (const auto &t : *tags)
        tagNames << *t.name;
    EXPECT_EQ(tagNames, (QStringList{"other", "t"}));
}

TEST_F(ObjectDatabaseTest, DeletingARecordRemovesItFromListsAndClearsLinksButDeletesNothingItLinksTo)
{
    auto db = openDb();
    Note n = note("n");
    n.mainTag = tag("t1");
    // t1 is linked as mainTag and twice in the list.
    n.tags = {tag("t1"), tag("t2"), tag("t1")};
    writeOk(*db, [&](WriteTransaction &t) { t.add(n); });

    // remove returns how many records it deleted: 1 here, and 0 when the key is already gone, as
    // the second removal of "n" shows.
    writeOk(*db, [](WriteTransaction &t) { EXPECT_EQ(t.remove<Tag>(QStringLiteral("t1")), 1); });
    const auto after = db->object<Note>(QStringLiteral("n"));
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->mainTag.has_value());
    // Both t1 entries leave the list and t2 stays; mainTag becomes absent rather than pointing at
    // a removed record.
    EXPECT_EQ(after->tags, (QList<Tag>{tag("t2")}));

    writeOk(*db, [](WriteTransaction &t) { EXPECT_EQ(t.remove<Note>(QStringLiteral("n")), 1); });
    EXPECT_EQ(db->count<Note>(), 0);
    // Deleting the note leaves t2 stored: t1 was removed, so one Tag remains.
    EXPECT_EQ(db->count<Tag>(), 1);
    writeOk(*db, [](WriteTransaction &t) { EXPECT_EQ(t.remove<Note>(QStringLiteral("n")), 0); });
}

TEST_F(ObjectDatabaseTest, AWriteTransactionCommitsAllOrNothing)
{
    auto db = openDb();
    writeOk(*db, [](WriteTransaction &t) { t.add(note("kept")); });

    // The writer gives up half-way.
    auto error = db->write([](WriteTransaction &t) {
        t.add(note("a"));
        t.remove<Note>(QStringLiteral("kept"));
        // After cancel, the transaction refuses further steps; add returns false, and write
        // returns Cancelled with none of the changes applied.
        t.cancel(QStringLiteral("changed my mind"));
        EXPECT_FALSE(t.add(note("b")));
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ObjectDatabaseError::Code::Cancelled);
    EXPECT_EQ(ids(*db->objects<Note>()), QStringList{"kept"});

    // A step fails half-way (a type outside the schema).
    error = db->write([](WriteTransaction &t) {
        t.add(note("a"));
        // Adding an unconfigured type fails that step and marks the transaction failed; the
        // earlier add of "a" is rolled back as well.
        EXPECT_FALSE(t.add(Stranger{QStringLiteral("x")}));
        EXPECT_TRUE(t.hasFailed());
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ObjectDatabaseError::Code::UnknownType);
    EXPECT_EQ(ids(*db->objects<Note>()), QStringList{"kept"});

    // A transaction cannot be opened inside another.
    writeOk(*db, [&](WriteTransaction &t) {
        t.add(note("outer"));
        // The inner write is refused with NestedWrite, while the outer transaction carries on and
        // commits "outer".
        const auto nested = db->write([](WriteTransaction &inner) { inner.add(note("inner")); });
        ASSERT_TRUE(nested);
        EXPECT_EQ(nested->code(), ObjectDatabaseError::Code::NestedWrite);
        // Reads inside see the transaction's own writes.
        EXPECT_TRUE(t.contains<Note>(QStringLiteral("outer")));
    });
    EXPECT_EQ(ids(*db->objects<Note>()), (QStringList{"kept", "outer"}));
}

TEST_F(ObjectDatabaseTest, UserTextIsBoundNeverSpliced)
{
    auto db = openDb();
    // The keys mix SQL quoting, a statement separator, a comment marker, LIKE wildcards and a
    // quoted table name; each must be stored and read back as plain text.
    const QStringList keys{QStringLiteral("x'); DROP TABLE \"Note\"; --"), QStringLiteral("50%_off"),
                           QStringLiteral("5000_off"), QStringLiteral("\"Note\""), QStringLiteral("Off")};
    writeOk(*db, [&](WriteTransaction &t) {
        for (const auto &k : keys)
            t.add(note(k, k));
    });
    // Read in insertion order, so the result equals the keys as written.
    EXPECT_EQ(ids(*db->objects<Note>()), keys);
    for (const auto &k : keys)
        EXPECT_EQ(db->object<Note>(k)->text, k);
    // Prefixes are literal and case-sensitive: "%" and "_" are no wildcards.
    EXPECT_EQ(ids(*db->objects<Note>(ObjectQuery<Note>().hasPrefix(&Note::noteId, QStringLiteral("50%_")))),
              QStringList{"50%_off"});
    // Lower-case "off" matches no key: "Off" exists, but prefixes are case-sensitive.
    EXPECT_EQ(ids(*db->objects<Note>(ObjectQuery<Note>().hasPrefix(&Note::noteId, QStringLiteral("off")))),
              QStringList{});
    // The same literal prefix rule holds on a field that is not the key.
    EXPECT_EQ(ids(*db->objects<Note>(ObjectQuery<Note>().hasPrefix(&Note::text, QStringLiteral("50%_")))),
              QStringList{"50%_off"});
    // equals matches exact case only: "Off" selects the note "Off" and not "50%_off" or
    // "5000_off".
    EXPECT_EQ(ids(*db->objects<Note>(ObjectQuery<Note>().equals(&Note::text, QStringLiteral("Off")))),
              QStringList{"Off"});
}

TEST_F(ObjectDatabaseTest, QueriesFilterOnEqualityAndAbsenceAndDeleteWhatTheySelect)
{
    auto db = openDb();
    writeOk(*db, [](WriteTransaction &t) {
        // p1 and p3 get text "x"; q1 and p2 have none.
        t.add(note("p1", "x"));
        t.add(note("q1"));
        t.add(note("p2"));
        t.add(note("p3", "x"));
    });
    // equals with std::nullopt selects the records whose text is absent, in insertion order.
    EXPECT_EQ(ids(*db->objects<Note>(ObjectQuery<Note>().equals(&Note::text, std::nullopt))),
              (QStringList{"q1", "p2"}));
    // Conditions combine: key prefix "p" with text "x" selects p1 and p3, and newestFirst reverses
    // them.
    EXPECT_EQ(ids(*db->objects<Note>(ObjectQuery<Note>()
                                         .hasPrefix(&Note::noteId, QStringLiteral("p"))
                                         .equals(&Note::text, QStringLiteral("x"))
                                         .newestFirst())),
              (QStringList{"p3", "p1"}));
    writeOk(*db, [](WriteTransaction &t) {
        // removeAll deletes every record the query selects and returns the count: p1, p2 and p3
        // give 3.
        EXPECT_EQ(t.removeAll(ObjectQuery<Note>().hasPrefix(&Note::noteId, QStringLiteral("p"))), 3);
    });
    EXPECT_EQ(ids(*db->objects<Note>()), QStringList{"q1"});
}

TEST_F(ObjectDatabaseTest, KeyPrefixesMatchExactlyWhateverTheirLastCharacter)
{
    auto db = openDb();
    // Neighbours of each prefix in byte order, which a range over the key index must not take in.
    const QStringList keys{QStringLiteral("ab"),   QStringLiteral("ab_"), QStringLiteral("ab_x"), QStringLiteral("ab`"),
                           QStringLiteral("ab^z"), QStringLiteral("abé"), QStringLiteral("abéz"), QStringLiteral("abê"),
                           QStringLiteral("ab😀"),  QStringLiteral("ab😁"), QStringLiteral("a")};
    writeOk(*db, [&](WriteTransaction &t) {
        for (const auto &k : keys)
            t.add(note(k));
        t.add(Note{}); // the record without key never matches a prefix
    });
    // For "ab_" (last byte 0x5F) the neighbours are "ab^z" below and "ab`" (0x60) just above it.
    // For "abé" and "ab😀" the last character spans several UTF-8 bytes, and "abê" and "ab😁" are
    // the next characters up. An empty prefix selects every keyed note, "a" included.
    const struct {
        QString prefix;
        QStringList expected;
    } cases[] = {
        {QStringLiteral("ab_"), {"ab_", "ab_x"}},
        {QStringLiteral("abé"), {"abé", "abéz"}},
        {QStringLiteral("ab😀"), {"ab😀"}},
        {QStringLiteral("ab"), {"ab", "ab_", "ab_x", "ab`", "ab^z", "abé", "abéz", "abê", "ab😀", "ab😁"}},
        {QString(""), {"ab", "ab_", "ab_x", "ab`", "ab^z", "abé", "abéz", "abê", "ab😀", "ab😁", "a"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ids(*db->objects<Note>(ObjectQuery<Note>().hasPrefix(&Note::noteId, c.prefix))), c.expected)
            << c.prefix.toStdString();
    }
}

TEST_F(ObjectDatabaseTest, ReadsManyRecordsWhetherTheirRowsLieTogetherOrFarApart)
{
    auto db = openDb();
    // Every tenth note is "picked"; other notes fill the gaps between them, so
    // reading the picked ones alone takes the per-record path.
    writeOk(*db, [](WriteTransaction &t) {
        // 600 notes with two lines, two tags and a main tag each. Through i % 7 the second tag is
        // one of t0..t6, which the first tags of notes 0..6 also use, so some Tag records are
        // shared and others are not.
        for (int i = 0; i < 600; ++i) {
            Note n = note(QStringLiteral("n%1").arg(i), i % 10 == 0 ? QStringLiteral("picked") : QString());
            n.lines = {QString::number(i), QString::number(i + 1)};
            n.tags = {tag(QStringLiteral("t%1").arg(i)), tag(QStringLiteral("t%1").arg(i % 7))};
            n.mainTag = tag(QStringLiteral("m%1").arg(i));
            t.add(n);
        }
    });
    // Entry k of a result is note k * step: step 1 for all notes, and 10 for the picked ones,
    // whose keys run n0, n10, n20 and so on.
    auto check = [](const QList<Note> &notes, int step) {
        for (int k = 0; k < notes.size(); ++k) {
            const int i = k * step;
            const Note &n = notes.at(k);
            ASSERT_EQ(n.noteId, QStringLiteral("n%1").arg(i));
            ASSERT_EQ(n.lines, (QStringList{QString::number(i), QString::number(i + 1)}));
            ASSERT_EQ(n.tags.size(), 2);
            ASSERT_EQ(n.tags.at(0).name, QStringLiteral("t%1").arg(i));
            ASSERT_EQ(n.tags.at(1).name, QStringLiteral("t%1").arg(i % 7));
            ASSERT_EQ(n.mainTag->name, QStringLiteral("m%1").arg(i));
        }
    };
    const auto all = db->objects<Note>();
    ASSERT_EQ(all->size(), 600);
    check(*all, 1);
    const auto picked = db->objects<Note>(ObjectQuery<Note>().equals(&Note::text, QStringLiteral("picked")));
    // 600 / 10 = 60 picked notes.
    ASSERT_EQ(picked->size(), 60);
    check(*picked, 10);
}

TEST_F(ObjectDatabaseTest, AProjectionReadsSomeFieldsAndCannotBeWritten)
{
    auto db = openDb();
    Note full = note("a", "hello");
    full.tags = {tag("t")};
    writeOk(*db, [&](WriteTransaction &t) {
        t.add(full);
        t.add(note("b"));
    });
    // Read through NoteHeader, newest first, so "b" comes before "a"; only text and the key are
    // read.
    const auto headers = db->objects<NoteHeader>(ObjectQuery<NoteHeader>().newestFirst());
    ASSERT_TRUE(headers);
    ASSERT_EQ(headers->size(), 2);
    EXPECT_EQ(headers->at(0).noteId, QStringLiteral("b"));
    EXPECT_EQ(headers->at(1).text, QStringLiteral("hello"));
    EXPECT_EQ(db->object<NoteHeader>(QStringLiteral("a"))->text, QStringLiteral("hello"));

    // Writing a projection is refused; the test then checks that the full record, tags included,
    // is unchanged.
    const auto error = db->write([](WriteTransaction &t) {
        t.add(NoteHeader{QStringLiteral("a"), QStringLiteral("overwritten")});
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(db->object<Note>(QStringLiteral("a")), full);
    // A type whose field type disagrees with the stored one reads nothing, and lastError records
    // UnknownType.
    EXPECT_FALSE(db->objects<WrongNote>().has_value());
    EXPECT_EQ(db->lastError()->code(), ObjectDatabaseError::Code::UnknownType);
}

// Joined at each read, or kept by the database in its fill index: the same counts.
class ListFillTest : public ObjectDatabaseTest, public ::testing::WithParamInterface<bool> {
protected:
    // What the counts must be, worked out from the records themselves.
    static QList<ObjectListFill> truth(ObjectDatabase &db, bool newestFirst = false)
    {
        QList<ObjectListFill> result;
        const auto notes = db.objects<Note>(newestFirst ? ObjectQuery<Note>().newestFirst() : ObjectQuery<Note>());
        for (const Note &n : notes.value_or(QList<Note>())) {
            // An entry counts as filled only when its tag's colour is present and non-empty; an
            // entry listed twice counts twice.
            qsizetype filled = 0;
            for (const Tag &t : n.tags)
                filled += t.colour && !t.colour->isEmpty();
            // Each ObjectListFill holds the key, the number of entries and the number filled, in
            // the note's read order.
            result.append({n.noteId, n.tags.size(), filled});
        }
        return result;
    }
};

TEST_P(ListFillTest, CountsEntriesAndThoseLinkingToAFilledTextThroughEveryKindOfWrite)
{
    // GetParam() chooses the indexed configuration, so the same steps run once with counts joined
    // at read time and once with the fill index kept.
    auto db = openDb(GetParam());
    Note a = note("a");
    // Present, empty, absent, and one record listed twice: each entry counts.
    a.tags = {tag("red", "red"), tag("empty", ""), Tag{QStringLiteral("none"), std::nullopt}, tag("red", "red")};
    Note b = note("b");
    Note c = note("c", "x");
    c.tags = {tag("blue", "blue")};
    writeOk(*db, [&](WriteTransaction &t) {
        t.add(a);
        t.add(b);
        t.add(c);
    });

    const auto all = db->listFill(&Note::tags, &Tag::colour, ObjectQuery<Note>().newestFirst());
    ASSERT_TRUE(all);
    // a has 4 entries: the two "red" ones are filled, while "empty" and "none" are not, giving {a,
    // 4, 2}; b has none, giving {b, 0, 0}.
    EXPECT_EQ(*all, (QList<ObjectListFill>{
                        {QStringLiteral("c"), 1, 1}, {QStringLiteral("b"), 0, 0}, {QStringLiteral("a"), 4, 2}}));
    const auto some =
        db->listFill(&Note::tags, &Tag::colour, ObjectQuery<Note>().equals(&Note::text, QStringLiteral("x")));
    ASSERT_TRUE(some);
    EXPECT_EQ(*some, (QList<ObjectListFill>{{QStringLiteral("c"), 1, 1}}));

    // Each step changes what the lists hold or what their records say.
    const std::pair<const char *, std::function<void(WriteTransaction &)>> steps[] = {
        {"a linked record emptied", [](WriteTransaction &t) { t.add(tag("red", "")); }},
        {"and filled again", [](WriteTransaction &t) { t.add(tag("red", "dark red")); }},
        {"an absent value filled", [](WriteTransaction &t) { t.add(tag("none", "grey")); }},
        {"a list rewritten",
         [&](WriteTransaction &t) {
             Note changed = a;
             // a's list becomes "empty" once and "blue" twice: 3 entries, 2 filled.
             changed.tags = {tag("empty", ""), tag("blue", "blue"), tag("blue", "blue")};
             t.add(changed);
         }},
        {"a linked record listed twice deleted", [](WriteTransaction &t) { t.remove<Tag>(QStringLiteral("blue")); }},
        {"a record deleted", [](WriteTransaction &t) { t.remove<Note>(QStringLiteral("c")); }},
        {"a record of the same key added again",
         [&](WriteTransaction &t) {
             // A new c under the old key: the counts must follow only the new list.
             Note again = note("c");
             again.tags = {tag("green", "green"), tag("red", "red")};
             t.add(again);
         }},
        {"a write that fails changes nothing",
         [&](WriteTransaction &t) {
             // b's change is cancelled, so b keeps 0 entries and the tag "lost" is never stored.
             Note lost = note("b");
             lost.tags = {tag("lost", "lost")};
             t.add(lost);
             t.cancel(QStringLiteral("given up"));
         }},
    };
    // After each step both orders from listFill are compared with counts worked out afresh from
    // the records.
    for (const auto &[what, step] : steps) {
        SCOPED_TRACE(what);
        // The step's own error is not checked, since the last step is meant to fail.
        db->write(step);
        EXPECT_EQ(db->listFill(&Note::tags, &Tag::colour), truth(*db));
        EXPECT_EQ(db->listFill(&Note::tags, &Tag::colour, ObjectQuery<Note>().newestFirst()), truth(*db, true));
    }
}

// The suite runs as "Kept" with the indexed configuration (true) and as "Joined" without it
// (false).
INSTANTIATE_TEST_SUITE_P(JoinedOrKept, ListFillTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Kept" : "Joined"; });

TEST_F(ObjectDatabaseTest, AFillIndexIsMadeForAFileThatHadNoneAndCountsWhatItAlreadyHeld)
{
    {
        auto db = openDb();
        // The first session, without indexes, stores a note with one filled and one empty tag.
        Note a = note("a");
        a.tags = {tag("red", "red"), tag("empty", "")};
        writeOk(*db, [&](WriteTransaction &t) { t.add(a); });
    }
    // Closing this thread's connections makes the next openDb open the file again, this time with
    // indexes configured.
    ObjectDatabase::closeThreadConnections();
    auto db = openDb(true);
    // The new fill index already counts the note stored before it existed: 2 entries, 1 filled.
    EXPECT_EQ(db->listFill(&Note::tags, &Tag::colour), (QList<ObjectListFill>{{QStringLiteral("a"), 2, 1}}));
    // Filling the empty tag's colour moves the count to 2 of 2.
    writeOk(*db, [&](WriteTransaction &t) { t.add(tag("empty", "blue")); });
    EXPECT_EQ(db->listFill(&Note::tags, &Tag::colour), (QList<ObjectListFill>{{QStringLiteral("a"), 2, 2}}));
}

TEST_F(ObjectDatabaseTest, CountsByAFieldGroupEveryValueAbsentIncluded)
{
    for (bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "indexed" : "not indexed");
        // Each round starts from an empty root with no open connection, so the indexed round
        // creates its file afresh.
        QDir(root.path()).removeRecursively();
        QDir().mkpath(root.path());
        ObjectDatabase::closeThreadConnections();
        auto db = openDb(indexed);
        writeOk(*db, [](WriteTransaction &t) {
            // Texts "B" twice, then "a", "b" and "", plus note 6 with no text: grouping is
            // case-sensitive and keeps absent and empty apart.
            for (const auto &[id, text] : {std::pair{"1", "B"}, {"2", "a"}, {"3", "B"}, {"4", ""}, {"5", "b"}})
                t.add(note(QString::fromLatin1(id), QString::fromLatin1(text)));
            t.add(note("6"));
        });
        auto counts = db->countsBy(&Note::text);
        ASSERT_TRUE(counts);
        // The order countsBy returns is not relied upon. Sorting by value puts std::nullopt first,
        // since an absent optional compares lowest, then "", then "B" before "a" and "b", since
        // QString compares by code unit.
        std::sort(counts->begin(), counts->end(), [](const auto &x, const auto &y) { return x.value < y.value; });
        EXPECT_EQ(*counts, (QList<ObjectValueCount>{{std::nullopt, 1},
                                                    {QString(""), 1},
                                                    {QStringLiteral("B"), 2},
                                                    {QStringLiteral("a"), 1},
                                                    {QStringLiteral("b"), 1}}));
        // Only key "3" has that prefix, so its text "B" counts once.
        const auto some = db->countsBy(&Note::text, ObjectQuery<Note>().hasPrefix(&Note::noteId, QStringLiteral("3")));
        EXPECT_EQ(some, (QList<ObjectValueCount>{{QStringLiteral("B"), 1}}));
    }
}

TEST_F(ObjectDatabaseTest, KeysComeOneByOneInTheOrderAndSelectionTheRecordsWould)
{
    auto db = openDb();
    ASSERT_TRUE(db);
    writeOk(*db, [](WriteTransaction &t) {
        // The texts "10", "2", "x", "2" and "1", plus "3" for the keyless note, give the by-number
        // order something to sort.
        for (const auto &[id, text] : {std::pair{"b", "10"}, {"a", "2"}, {"c", "x"}, {"d", "2"}, {"ä", "1"}})
            t.add(note(QString::fromUtf8(id), QString::fromLatin1(text)));
        // note(QString()) stores a null string as the key; reset makes the key absent.
        Note keyless = note(QString(), QStringLiteral("3"));
        keyless.noteId.reset();
        t.add(keyless);
        t.add(note("b", "10")); // an update keeps its place
    });
    const struct {
        const char *what;
        ObjectQuery<Note> query;
    } cases[] = {
        {"all, as added", ObjectQuery<Note>()},
        {"newest first", ObjectQuery<Note>().newestFirst()},
        {"by number", ObjectQuery<Note>().byNumberIn(&Note::text)},
        {"one value, newest first", ObjectQuery<Note>().equals(&Note::text, QStringLiteral("2")).newestFirst()},
        {"none match", ObjectQuery<Note>().hasPrefix(&Note::noteId, QStringLiteral("z"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The records read by the same query give the order and selection that forEachKey must
        // follow.
        const std::optional<QList<Note>> records = db->objects(c.query);
        ASSERT_TRUE(records);
        QList<std::optional<QString>> expected;
        for (const Note &n : *records)
            expected.append(n.noteId);
        QList<std::optional<QString>> keys;
        // forEachKey returns true when it could read; each key comes as an optional, so the
        // keyless record yields std::nullopt.
        ASSERT_TRUE(db->forEachKey(c.query, [&](const std::optional<QString> &key) { keys.append(key); }));
        EXPECT_EQ(keys, expected);
    }
    // A type the stored one does not match reads nothing and says so.
    int taken = 0;
    // It returns false, and the callback is never called.
    EXPECT_FALSE(db->forEachKey(ObjectQuery<WrongNote>(), [&](const std::optional<QString> &) { ++taken; }));
    EXPECT_EQ(taken, 0);
}

// SQLite's own file layer, watched: each sync of a log is counted (what
// reaches the disk, whatever the setting says), and a checkpoint can be made
// as slow as a disk that cannot keep up. Installed as the default while it lives.
class WatchedFiles {
public:
    // Copies the default file layer, swaps in its own xOpen and registers the copy under the name
    // "watched" as the new default. szOsFile grows by a File header, so each file SQLite allocates
    // for this layer holds our header followed by the base layer's own file.
    WatchedFiles()
    {
        m_base = sqlite3_vfs_find(nullptr);
        m_vfs = *m_base;
        m_vfs.zName = "watched";
        m_vfs.szOsFile = int(sizeof(File)) + m_base->szOsFile;
        m_vfs.pAppData = this;
        m_vfs.xOpen = &WatchedFiles::open;
        // The 1 makes this layer the default for connections opened from now on.
        sqlite3_vfs_register(&m_vfs, 1);
    }
    // Making the base layer the default again undoes the constructor. Open files use m_methods,
    // which live inside this object, so every connection through the layer has to be closed before
    // it is destroyed.
    ~WatchedFiles()
    {
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(m_base, 1);
    }
    WatchedFiles(const WatchedFiles &) = delete;
    WatchedFiles &operator=(const WatchedFiles &) = delete;

    // The first write another thread makes into the database file (a
    // checkpoint copying pages back) waits until this thread has written
    // nothing for `still`: the checkpoint lasts as long as the writer writes.
    void holdFirstCopyInto(const QString &databasePath, std::chrono::milliseconds still)
    {
        // Kept as encoded bytes, to compare with the file name SQLite passes to xOpen.
        m_heldPath = QFile::encodeName(databasePath);
        m_still = still;
    }
    bool copyWasHeld() const { return m_held; }
    // Waits (20 s at most) until another thread's copy is being held.
    bool waitUntilCopyIsHeld() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!m_held && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_held;
    }

    // Counts xSync calls on log files; atomic, since files of this layer open and sync on several
    // threads.
    std::atomic<int> logSyncs = 0;

private:
    // Header at the start of each file handle. base comes first, so the sqlite3_file pointer
    // SQLite hands in can be cast to File.
    struct File {
        sqlite3_file base; // methods: ours
        const sqlite3_io_methods *real;
        WatchedFiles *owner;
        bool isLog;
        bool isHeldDatabase;
        // SQLite's own file follows.
        sqlite3_file *inner() { return reinterpret_cast<sqlite3_file *>(this + 1); }
    };
    // Valid only for files opened through this layer, whose handles start with a File.
    static File *file(sqlite3_file *f) { return reinterpret_cast<File *>(f); }
    // Steady-clock time as a plain integer, so it fits in an atomic.
    static std::int64_t nowNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // On the owner thread a write only records its time. On another thread, only the first write
    // into the held database file is delayed: exchange lets exactly one write claim the hold,
    // which then sleeps in 5 ms steps until the owner has been quiet for m_still, or for 20 s at
    // most.
    void noteWrite(const File *f)
    {
        if (std::this_thread::get_id() == m_ownerThread) {
            m_lastOwnerWrite = nowNs();
            return;
        }
        if (!f->isHeldDatabase || m_held.exchange(true))
            return;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (nowNs() - m_lastOwnerWrite < std::chrono::nanoseconds(m_still).count() &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // Fills in the File header, then opens the real file into the space after it.
    static int open(sqlite3_vfs *vfs, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
    {
        auto *self = static_cast<WatchedFiles *>(vfs->pAppData);
        File *ours = file(f);
        ours->owner = self;
        ours->isLog = (flags & SQLITE_OPEN_WAL) != 0;
        // Only the main database file at the held path is marked; logs, the shared-memory index
        // and other databases never are.
        ours->isHeldDatabase =
            (flags & SQLITE_OPEN_MAIN_DB) != 0 && name && !self->m_heldPath.isEmpty() && self->m_heldPath == name;
        const int rc = self->m_base->xOpen(self->m_base, name, ours->inner(), flags, outFlags);
        ours->real = ours->inner()->pMethods;
        // When the base open leaves no methods (it failed), ours gets none either, so SQLite does
        // not call through to a file that was never opened.
        if (!ours->real) {
            ours->base.pMethods = nullptr;
            return rc;
        }
        // Every file of the layer has the same methods; they are filled in once,
        // since files open on several threads.
        std::call_once(self->m_methodsOnce, [&] { self->fillMethods(*ours->real); });
        ours->base.pMethods = &self->m_methods;
        return rc;
    }

    // Starts from the real method table, so the version field and any slot not replaced below
    // match the base layer, then replaces each slot with a forwarder to the inner file.
    void fillMethods(const sqlite3_io_methods &real)
    {
        m_methods = real;
        m_methods.xClose = [](sqlite3_file *g) { return file(g)->real->xClose(file(g)->inner()); };
        m_methods.xRead = [](sqlite3_file *g, void *b, int n, sqlite3_int64 at) {
            return file(g)->real->xRead(file(g)->inner(), b, n, at);
        };
        // Only writes are watched for the hold; reads and the other methods pass straight through.
        m_methods.xWrite = [](sqlite3_file *g, const void *b, int n, sqlite3_int64 at) {
            file(g)->owner->noteWrite(file(g));
            return file(g)->real->xWrite(file(g)->inner(), b, n, at);
        };
        m_methods.xTruncate = [](sqlite3_file *g, sqlite3_int64 size) {
            return file(g)->real->xTruncate(file(g)->inner(), size);
        };
        // Syncs are counted only for log files.
        m_methods.xSync = [](sqlite3_file *g, int flags) {
            if (file(g)->isLog)
                ++file(g)->owner->logSyncs;
            return file(g)->real->xSync(file(g)->inner(), flags);
        };
        m_methods.xFileSize = [](sqlite3_file *g, sqlite3_int64 *size) {
            return file(g)->real->xFileSize(file(g)->inner(), size);
        };
        m_methods.xLock = [](sqlite3_file *g, int l) { return file(g)->real->xLock(file(g)->inner(), l); };
        m_methods.xUnlock = [](sqlite3_file *g, int l) { return file(g)->real->xUnlock(file(g)->inner(), l); };
        m_methods.xCheckReservedLock = [](sqlite3_file *g, int *out) {
            return file(g)->real->xCheckReservedLock(file(g)->inner(), out);
        };
        m_methods.xFileControl = [](sqlite3_file *g, int op, void *arg) {
            return file(g)->real->xFileControl(file(g)->inner(), op, arg);
        };
        m_methods.xSectorSize = [](sqlite3_file *g) { return file(g)->real->xSectorSize(file(g)->inner()); };
        m_methods.xDeviceCharacteristics = [](sqlite3_file *g) {
            return file(g)->real->xDeviceCharacteristics(file(g)->inner());
        };
        m_methods.xShmMap = [](sqlite3_file *g, int page, int size, int extend, void volatile **out) {
            return file(g)->real->xShmMap(file(g)->inner(), page, size, extend, out);
        };
        m_methods.xShmLock = [](sqlite3_file *g, int offset, int n, int flags) {
            return file(g)->real->xShmLock(file(g)->inner(), offset, n, flags);
        };
        // xShmBarrier returns nothing, so its result is not passed on.
        m_methods.xShmBarrier = [](sqlite3_file *g) { file(g)->real->xShmBarrier(file(g)->inner()); };
        m_methods.xShmUnmap = [](sqlite3_file *g, int remove) {
            return file(g)->real->xShmUnmap(file(g)->inner(), remove);
        };
        m_methods.xFetch = [](sqlite3_file *g, sqlite3_int64 at, int n, void **out) {
            return file(g)->real->xFetch(file(g)->inner(), at, n, out);
        };
        m_methods.xUnfetch = [](sqlite3_file *g, sqlite3_int64 at, void *p) {
            return file(g)->real->xUnfetch(file(g)->inner(), at, p);
        };
    }

    sqlite3_vfs *m_base = nullptr;
    sqlite3_vfs m_vfs{};
    sqlite3_io_methods m_methods{};
    std::once_flag m_methodsOnce;
    // The thread that built the layer: its writes count as the writer's, and everything else
    // counts as another thread's.
    const std::thread::id m_ownerThread = std::this_thread::get_id();
    // Time of the owner's last write, read by the held thread while it waits.
    std::atomic<std::int64_t> m_lastOwnerWrite = 0;
    QByteArray m_heldPath;
    std::chrono::milliseconds m_still{0};
    std::atomic<bool> m_held = false;
};

// Bytes a log holds for its pages: each page behind a 24-byte frame header,
// after the log's own 32-byte header.
qint64 logBytesFor(qint64 pages)
{
    // For one save of 20 pages: 32 + 20 * 4120 = 82432 bytes.
    return 32 + pages * (4096 + 24);
}

// Pages the log of the database at `path` holds now.
qint64 logPagesOf(const QString &path)
{
    // The reverse of logBytesFor, rounded down; a missing or empty log gives 0 pages.
    return std::max<qint64>(0, (QFileInfo(path + QStringLiteral("-wal")).size() - 32) / (4096 + 24));
}

// Closes this thread's connections and folds every log in, so that none
// outlives a watching layer.
void letGoOfEveryConnection()
{
    ObjectDatabase::closeThreadConnections();
    // Checkpoints run off this thread, so they are waited for before the idle logs are cut.
    WalCheckpointer::shared().waitUntilIdle();
    WalCheckpointer::shared().truncateIdleLogs();
}

TEST_F(ObjectDatabaseTest, EveryCommitSyncsItsLogToDisk)
{
    // The suites run without syncs; the app never does.
    const QByteArray waived = qgetenv(ObjectDatabase::unsafeNoSyncVariable());
    // Cleared before WatchedFiles and openDb, so this connection opens with syncs on; the old
    // value is put back for the other tests.
    qunsetenv(ObjectDatabase::unsafeNoSyncVariable());
    WatchedFiles files;
    auto db = openDb();
    if (!waived.isNull())
        qputenv(ObjectDatabase::unsafeNoSyncVariable(), waived);
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->syncsEachCommit());
    // Each commit reaches the disk on its own, not at the next checkpoint.
    for (int i = 0; i < 5; ++i) {
        // Each of the five commits must sync the log at least once between its start and its
        // return.
        const int before = files.logSyncs;
        writeOk(*db, [&](WriteTransaction &t) { t.add(note(QString::number(i))); });
        EXPECT_GE(files.logSyncs - before, 1) << "commit " << i;
    }
    db.reset();
    // No connection outlives the counting layer.
    letGoOfEveryConnection();
}

TEST_F(ObjectDatabaseTest, TheLogIsCopiedBackIntoTheFileAndStaysBoundedWhileSaving)
{
    auto db = openDb();
    ASSERT_TRUE(db);
    const QString log = db->filePath() + QStringLiteral("-wal");
    // Twice as much as the log may ever hold.
    const int saves = 2 * WalCheckpointer::writerWaitPages() / 16;
    const qint64 largestLog = savePicturesWatchingLog(*db, saves);
    WalCheckpointer::shared().waitUntilIdle();
    const qint64 written = qint64(saves) * pictureBytes;
    // The pages were copied into the file, not only appended to the log: only
    // what came after the log last started over stays there, and a commit that
    // takes the log past the threshold asks for a checkpoint that has run now.
    const qint64 onlyInLog = qint64(WalCheckpointer::pageThreshold() + pagesPerSave) * 4096;
    EXPECT_GT(QFileInfo(db->filePath()).size(), written - onlyInLog) << "of " << written << " bytes saved";
    // The log never held more than the writer's limit and the commit that
    // crossed it.
    EXPECT_LT(largestLog, logBytesFor(WalCheckpointer::writerWaitPages() + pagesPerSave))
        << "of " << written << " bytes saved";
    // Once all of it is copied back, the log starts over at its size limit.
    int logFrames = -1;
    int copied = -1;
    // A passive checkpoint reports the frames in the log and how many it copied; equal counts mean
    // nothing was left behind.
    ASSERT_EQ(WalCheckpointer::checkpoint(db->filePath(), SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied), SQLITE_OK);
    EXPECT_EQ(copied, logFrames);
    writeOk(*db, [&](WriteTransaction &t) { t.add(note("small")); });
    // 64 KB of slack for the small commit's frames on top of the limit.
    EXPECT_LE(QFileInfo(log).size(), WalCheckpointer::logSizeLimit() + 64 * 1024);
    // An idle moment folds the rest in and cuts the log to nothing: a crash
    // now leaves nothing to replay.
    WalCheckpointer::shared().truncateIdleLogs();
    EXPECT_EQ(QFileInfo(log).size(), 0);
    // All the pictures plus "small".
    EXPECT_EQ(db->count<Note>(), saves + 1);
}

TEST_F(ObjectDatabaseTest, BetweenTheThresholdsTheCheckpointThreadAloneCopiesTheLogBack)
{
    auto db = openDb();
    ASSERT_TRUE(db);
    // Enough saves to ask for checkpoints, too few for the writer to copy the
    // log back itself: whatever reaches the file, the thread copied.
    const int saves = (WalCheckpointer::pageThreshold() + WalCheckpointer::writerCheckpointPages()) / 2 / pagesPerSave;
    WalCheckpointer::shared().waitUntilIdle();
    // Counted from here, so only checkpoints made during these saves are seen.
    const std::uint64_t before = WalCheckpointer::shared().completedCount();
    for (int i = 0; i < saves; ++i)
        savePicture(*db, i);
    WalCheckpointer::shared().waitUntilIdle();
    EXPECT_GT(WalCheckpointer::shared().completedCount(), before);
    EXPECT_GT(QFileInfo(db->filePath()).size(), qint64(WalCheckpointer::pageThreshold()) * 4096);
}

TEST_F(ObjectDatabaseTest, ACheckpointThatFindsAnotherRunningAsksAgain)
{
    // Installed before openDb, so the connection's files go through the watching layer.
    WatchedFiles files;
    {
        auto db = openDb();
        ASSERT_TRUE(db);
        const auto logFrames = [&] { return logPagesOf(db->filePath()); };
        int saved = 0;
        const auto save = [&] { savePicture(*db, saved++); };
        // Fills the log to half the threshold, keeping one save's worth of margin.
        while (logFrames() + pagesPerSave < WalCheckpointer::pageThreshold() / 2)
            save();
        // Another checkpoint (another program's, or a writer's own) copies
        // what is there so far, slowly.
        files.holdFirstCopyInto(db->filePath(), std::chrono::milliseconds(300));
        // A second thread's passive checkpoint; its first copy into the file is held for as long
        // as this thread keeps writing, through noteWrite.
        std::thread other([&] {
            int frames = -1;
            int copied = -1;
            WalCheckpointer::checkpoint(db->filePath(), SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
        });
        // The saves below wait until the other checkpoint is actually stalled.
        files.waitUntilCopyIsHeld();
        // Meanwhile the log passes the threshold: the checkpoint asked for
        // finds the other one running, and nothing asks again after the last save.
        while (logFrames() < WalCheckpointer::pageThreshold() + 16 * pagesPerSave)
            save();
        // The log stays under the writer's own checkpoint point, so only the checkpoint thread can
        // have copied the rest.
        ASSERT_LT(logFrames(), WalCheckpointer::writerCheckpointPages());
        WalCheckpointer::shared().waitUntilIdle();
        other.join();
        EXPECT_TRUE(files.copyWasHeld());
        // All of it reached the file, not only what the other one copied.
        EXPECT_GT(QFileInfo(db->filePath()).size(), qint64(WalCheckpointer::pageThreshold()) * 4096);
        // Every save is still readable.
        EXPECT_EQ(db->count<Note>(), saved);
    }
    letGoOfEveryConnection();
}

TEST_F(ObjectDatabaseTest, WhatTheWritersOwnCheckpointFindsHeldIsAskedOfTheThreadAgain)
{
    WatchedFiles files;
    {
        auto db = openDb();
        ASSERT_TRUE(db);
        const auto logFrames = [&] { return logPagesOf(db->filePath()); };
        int saved = 0;
        const auto save = [&] { savePicture(*db, saved++); };
        // A reader (another program) keeps the log from being copied back
        // until it is just short of the writer's own threshold.
        save();
        // A raw connection with an open read transaction pins the log, so no checkpoint can copy
        // frames past its snapshot.
        sqlite3 *reader = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(db->filePath()).constData(), &reader), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        while (logFrames() + pagesPerSave < WalCheckpointer::writerCheckpointPages())
            save();
        WalCheckpointer::shared().waitUntilIdle();
        // Ending the read lets the next checkpoint copy the whole log.
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(reader);
        // The thread's checkpoint now copies what the log holds, slowly: it
        // lasts as long as saves keep coming. The saves pass the writer's
        // threshold, and the writer's own checkpoints find the thread's running.
        files.holdFirstCopyInto(db->filePath(), std::chrono::milliseconds(1000));
        // Asks the checkpoint thread directly; its first copy is then held while the owner keeps
        // writing within 1 s of each write.
        WalCheckpointer::shared().request(db->filePath());
        ASSERT_TRUE(files.waitUntilCopyIsHeld());
        // Eight saves of 20 pages carry the log past the writer's own checkpoint point.
        for (int i = 0; i < 8; ++i)
            save();
        ASSERT_LT(logFrames(), WalCheckpointer::writerWaitPages());
        WalCheckpointer::shared().waitUntilIdle();
        // Nothing was left only in the log: another checkpoint finds nothing
        // more to copy into the file.
        const qint64 copiedBack = QFileInfo(db->filePath()).size();
        int frames = -1;
        int copied = -1;
        ASSERT_EQ(WalCheckpointer::checkpoint(db->filePath(), SQLITE_CHECKPOINT_PASSIVE, &frames, &copied), SQLITE_OK);
        EXPECT_EQ(QFileInfo(db->filePath()).size(), copiedBack)
            << "log of " << frames << " pages, " << saved << " saves";
        EXPECT_EQ(db->count<Note>(), saved);
    }
    letGoOfEveryConnection();
}

TEST_F(ObjectDatabaseTest, TheWriterWaitsForASlowCheckpointRatherThanLetTheLogPassItsLimit)
{
    WatchedFiles files;
    {
        auto db = openDb();
        ASSERT_TRUE(db);
        // The thread's first checkpoint takes as long as saves keep coming:
        // only the writer's wait past its limit lets it end.
        files.holdFirstCopyInto(db->filePath(), std::chrono::milliseconds(300));
        // Enough saves, at 16 data pages each, to pass the writer's wait limit and keep going.
        const int saves = (WalCheckpointer::writerWaitPages() + WalCheckpointer::writerCheckpointPages()) / 16;
        const qint64 largestLog = savePicturesWatchingLog(*db, saves);
        EXPECT_TRUE(files.copyWasHeld());
        // The log stays under the limit plus one commit, even though the checkpoint was stalled.
        EXPECT_LT(largestLog, logBytesFor(WalCheckpointer::writerWaitPages() + pagesPerSave));
        EXPECT_EQ(db->count<Note>(), saves);
    }
    // No connection outlives the watching layer.
    letGoOfEveryConnection();
}

TEST_F(ObjectDatabaseTest, WhenSavesPauseTheLogIsFoldedInAndCutToNothingOnItsOwn)
{
    auto db = openDb();
    ASSERT_TRUE(db);
    const QString log = db->filePath() + QStringLiteral("-wal");
    // 20 notes of 2000 characters in one transaction, enough to leave a log of several pages.
    writeOk(*db, [&](WriteTransaction &t) {
        for (int i = 0; i < 20; ++i)
            t.add(note(QString::number(i), QString(2000, QLatin1Char('x'))));
    });
    ASSERT_GT(QFileInfo(log).size(), 0);
    // Nobody asks for it: the quiet moment after the last save does it, with
    // the app's connection still open.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls every 50 ms, for up to 20 s, for the log to drop to zero bytes.
    while (QFileInfo(log).size() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(QFileInfo(log).size(), 0) << "the log was not folded in once saves paused";
    EXPECT_EQ(db->count<Note>(), 20);
}

TEST_F(ObjectDatabaseTest, TheCheckpointOfAFreshConnectionCopiesTheLog)
{
    auto db = openDb();
    ASSERT_TRUE(db);
    writeOk(*db, [&](WriteTransaction &t) {
        for (int i = 0; i < 50; ++i)
            t.add(note(QString::number(i), QString(2000, QLatin1Char('x'))));
    });
    int logFrames = -1;
    int copied = -1;
    // checkpoint() takes the path rather than the app's connection, and must still copy every
    // frame that connection committed.
    ASSERT_EQ(WalCheckpointer::checkpoint(db->filePath(), SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied), SQLITE_OK);
    EXPECT_GT(logFrames, 0);
    EXPECT_EQ(copied, logFrames);
}

TEST_F(ObjectDatabaseTest, TheFileAndEverythingBesideItAreTheOwnersAlone)
{
    const QString path = configuration().filePath;
    const QStringList items{path, path + "-wal", path + "-shm", ObjectDatabase::lockItemPath(path)};
    // Permission bits through lstat, which reports a symlink itself rather than its target; -1
    // when the item does not exist.
    const auto modeOf = [](const QString &item) {
        struct stat info {};
        return ::lstat(QFile::encodeName(item).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    {
        auto db = openDb();
        ASSERT_TRUE(db);
        writeOk(*db, [](WriteTransaction &t) { t.add(note("a")); });
        // 0600 for every item: read and write for the owner only.
        for (const QString &item : items)
            EXPECT_EQ(modeOf(item), 0600) << item.toStdString();
        // As an older version left them: readable to everyone.
        for (const QString &item : items)
            QFile::setPermissions(item, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // The management directory is opened up to others as well, to check that it goes back to
        // 0700.
        QFile::setPermissions(ObjectDatabase::managementItemPath(path), QFile::ReadOwner | QFile::WriteOwner |
                                                                            QFile::ExeOwner | QFile::ReadOther |
                                                                            QFile::ExeOther);
        ObjectDatabase::closeThreadConnections();
    }
    // What the app had open at a kill: the file and its log and index.
    auto db = openDb();
    ASSERT_TRUE(db);
    for (const QString &item : items) {
        // The log and the shared-memory index may be gone after reopening, so only the items
        // present are checked.
        if (QFileInfo::exists(item)) {
            EXPECT_EQ(modeOf(item), 0600) << item.toStdString();
        }
    }
    EXPECT_EQ(modeOf(ObjectDatabase::managementItemPath(path)), 0700);
}

TEST_F(ObjectDatabaseTest, TheSchemaVersionOfAFileIsReadWithoutChangingIt)
{
    const QString path = root.path() + QStringLiteral("/notes.sqlite");
    QString problem;
    // Asked of a missing path: it fails with a reason and must not create the file.
    EXPECT_FALSE(ObjectDatabase::schemaVersionOfFile(path, &problem));
    EXPECT_FALSE(QFileInfo::exists(path)) << "looking created the file";
    EXPECT_FALSE(problem.isEmpty());

    QFile garbage(path);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 8 KB of 'x' is no SQLite file header, so the reason must say "not a database".
    garbage.write(QByteArray(8192, 'x'));
    garbage.close();
    EXPECT_FALSE(ObjectDatabase::schemaVersionOfFile(path, &problem));
    EXPECT_TRUE(problem.contains(QLatin1String("not a database"))) << problem.toStdString();
    ASSERT_TRUE(QFile::remove(path));

    // Creates a real file at version 3, then closes it so its bytes can be taken before the
    // version is read.
    openDb();
    ObjectDatabase::closeThreadConnections();
    const QByteArray bytes = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_EQ(ObjectDatabase::schemaVersionOfFile(path), std::uint64_t(3));
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Reading the version left every byte as it was.
    EXPECT_EQ(after.readAll(), bytes);
}

TEST_F(ObjectDatabaseTest, ALowerSchemaVersionIsUpgradedInPlaceAndAHigherOneRefused)
{
    const QString path = configuration().filePath;
    // An older app's file: version 2, the Tag table without "colour", no list tables yet.
    rawSql(path, "CREATE TABLE \"Tag\"(\"_id\" INTEGER PRIMARY KEY, \"name\" TEXT);"
                 "CREATE TABLE \"Note\"(\"_id\" INTEGER PRIMARY KEY, \"noteId\" TEXT, \"text\" TEXT);"
                 "INSERT INTO \"Tag\"(\"name\") VALUES('old');"
                 "INSERT INTO \"Note\"(\"noteId\",\"text\") VALUES('kept','hello');"
                 "PRAGMA user_version=2;");
    // Opening at version 3 must take the hand-written version 2 file, add the missing colour
    // column and list tables, and keep its rows.
    auto db = openDb();
    ASSERT_TRUE(db);
    EXPECT_EQ(db->storedSchemaVersion(), std::uint64_t(3));
    // The old tag reads back with its colour absent.
    EXPECT_EQ(db->object<Tag>(QStringLiteral("old")), (Tag{QStringLiteral("old"), std::nullopt}));
    EXPECT_EQ(db->object<Note>(QStringLiteral("kept"))->text, QStringLiteral("hello"));
    Note n = note("new");
    // Linking the old tag with a colour writes into the column the upgrade added.
    n.mainTag = tag("old", "green");
    n.lines = {QStringLiteral("l")};
    writeOk(*db, [&](WriteTransaction &t) { t.add(n); });
    EXPECT_EQ(db->object<Note>(QStringLiteral("new")), n);
    db.reset();
    ObjectDatabase::closeThreadConnections();

    // Raising user_version past the configured 3 makes the next open refuse the file.
    rawSql(path, "PRAGMA user_version=4;");
    ObjectDatabaseError error;
    EXPECT_FALSE(ObjectDatabase::open(configuration(), &error));
    EXPECT_EQ(error.code(), ObjectDatabaseError::Code::SchemaTooNew);
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("4")))
        << error.localizedDescription().toStdString();
}

TEST_F(ObjectDatabaseTest, AFileThatIsNotADatabaseIsReportedNotOverwritten)
{
    const QString path = configuration().filePath;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4 KB of 'z': not an SQLite file.
    file.write(QByteArray(4096, 'z'));
    file.close();
    ObjectDatabaseError error;
    EXPECT_FALSE(ObjectDatabase::open(configuration(), &error));
    EXPECT_EQ(error.code(), ObjectDatabaseError::Code::OpenFailed);
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The bytes are unchanged after the failed open.
    EXPECT_EQ(again.readAll(), QByteArray(4096, 'z'));

    ObjectDatabaseConfiguration bad = configuration();
    bad.types = ObjectDatabaseConfiguration::typesOf<Note>(); // links to Tag, which is missing
    EXPECT_FALSE(ObjectDatabase::open(bad, &error));
    EXPECT_EQ(error.code(), ObjectDatabaseError::Code::InvalidConfiguration);
}

TEST_F(ObjectDatabaseTest, AReplacedOrDeletedFileIsOpenedAfresh)
{
    auto db = openDb();
    writeOk(*db, [](WriteTransaction &t) { t.add(note("a")); });
    db.reset();
    // Deletes the file together with its -wal and -shm; reopening must give an empty database, not
    // the old records.
    for (const QString &suffix : QStringList{"", "-wal", "-shm"})
        QFile::remove(configuration().filePath + suffix);
    auto fresh = openDb();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->count<Note>(), 0);
}

TEST_F(ObjectDatabaseTest, EachThreadHasItsOwnConnectionAndSeesCommittedWrites)
{
    auto db = openDb();
    writeOk(*db, [](WriteTransaction &t) { t.add(note("main")); });

    ObjectDatabase *workerDb = nullptr;
    std::optional<qsizetype> workerCount;
    std::optional<ObjectDatabaseError> misuse;
    std::thread worker([&] {
        // Opening on the worker gives that thread its own connection, which sees the committed
        // "main".
        auto own = ObjectDatabase::open(configuration());
        workerDb = own.get();
        workerCount = own->count<Note>();
        // Using the main thread's connection here is refused, not a crash.
        EXPECT_FALSE(db->objects<Note>().has_value());
        misuse = db->write([](WriteTransaction &t) { t.add(note("never")); });
        // The worker closes its own connections before it ends.
        ObjectDatabase::closeThreadConnections();
    });
    worker.join();
    EXPECT_NE(workerDb, db.get());
    EXPECT_EQ(workerCount, 1);
    ASSERT_TRUE(misuse);
    EXPECT_EQ(misuse->code(), ObjectDatabaseError::Code::WrongThread);
    // The misuse is the worker's news, not something the owner thread did wrong.
    EXPECT_FALSE(db->lastError());
    EXPECT_EQ(db->count<Note>(), 1);
}

TEST_F(ObjectDatabaseTest, AReadHoldsNoTransactionOnceItHasReturned)
{
    auto db = openDb();
    writeOk(*db, [](WriteTransaction &t) { t.add(note("first")); });
    // One read of each kind: objects, count and object. None of them may leave a transaction open.
    ASSERT_EQ(db->objects<Note>()->size(), 1);
    ASSERT_EQ(db->count<Note>(), 1);
    ASSERT_TRUE(db->object<Note>(QStringLiteral("first")));

    std::thread worker([&] {
        auto own = ObjectDatabase::open(configuration());
        // The worker's write must not be blocked by the main thread; no error means it committed.
        EXPECT_FALSE(own->write([](WriteTransaction &t) { t.add(note("second")); }));
        ObjectDatabase::closeThreadConnections();
    });
    worker.join();
    // A read left open would still see the file as it was before the worker wrote.
    EXPECT_EQ(ids(*db->objects<Note>()), (QStringList{"first", "second"}));
    EXPECT_TRUE(db->object<Note>(QStringLiteral("second")));
}

TEST_F(ObjectDatabaseTest, TextsReadBackExactlyWhetherTheyRepeatOrNot)
{
    auto db = openDb();
    // Keys never repeat, texts and list entries repeat a lot, tags are shared:
    // thousands of records, so every column is read past any warm-up.
    const QStringList texts{QStringLiteral("Yes"), QStringLiteral("No"), QString(""), QStringLiteral("ü ☃"),
                            QStringLiteral("Yes ")};
    QList<Note> written;
    for (int i = 0; i < 3000; ++i) {
        // "Yes" and "Yes " differ only in a trailing space, and "" is among the texts: each must
        // keep its exact form.
        Note n = note(QStringLiteral("n%1").arg(i), texts.at(i % texts.size()));
        // Every 11th note has no text, mixing absent values into the repeats.
        if (i % 11 == 0)
            n.text.reset();
        n.lines = {texts.at((i + 1) % texts.size()), QString::number(i), texts.at(i % texts.size())};
        // Four tags, t0 to t3, with colours cycling over three texts, so later notes overwrite
        // earlier colours. Notes 2996 to 2999 are the last with t0 to t3 (i % 4 = 0 to 3), so note
        // 2996 + k holds tag tk's final colour, which the expected records take over below.
        n.mainTag = tag(QStringLiteral("t%1").arg(i % 4), texts.at(i % 3));
        written.append(n);
    }
    writeOk(*db, [&](WriteTransaction &t) {
        for (const Note &n : written)
            t.add(n);
    });
    // A tag is one record per name: the last colour written for it wins.
    for (Note &n : written)
        n.mainTag = written.at(2996 + n.mainTag->name->mid(1).toInt()).mainTag;
    const auto read = db->objects<Note>();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), written.size());
    for (qsizetype i = 0; i < written.size(); ++i)
        ASSERT_EQ(read->at(i), written.at(i)) << i;

    // Strings shared between records are still values of their own.
    QList<Note> copies = *read;
    // Changing one copy's line must not show up in any other record that read the same text.
    copies[0].lines[0].append(QStringLiteral("!"));
    EXPECT_EQ(copies.at(5).lines.at(0), read->at(5).lines.at(0));
    EXPECT_EQ(read->at(0).lines.at(0), written.at(0).lines.at(0));
}

TEST_F(ObjectDatabaseTest, WritersOnSeveralThreadsWaitForEachOtherInsteadOfFailing)
{
    // Creates the file on this thread first, so the workers only open it.
    openDb();
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (int w = 0; w < 4; ++w) {
        threads.emplace_back([&, w] {
            auto own = ObjectDatabase::open(configuration());
            for (int i = 0; i < 25; ++i) {
                // write returns an error only on failure; a writer that finds another one writing
                // must wait rather than fail.
                if (own->write([&](WriteTransaction &t) {
                        Note n = note(QStringLiteral("w%1-%2").arg(w).arg(i));
                        n.lines = {QStringLiteral("x")};
                        t.add(n);
                    }))
                    ++failures;
            }
            ObjectDatabase::closeThreadConnections();
        });
    }
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
    // 4 writers of 25 notes each: 100.
    EXPECT_EQ(openDb()->count<Note>(), 100);
}

} // namespace
