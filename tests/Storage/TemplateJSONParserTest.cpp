/*
 * Tests TemplateJSONParser, which imports template JSON files into the shared database. Each file
 * either stores all its titled rows under the template "Visit" or stores nothing and prints
 * exactly one reason, and parse also returns that reason. The fixture first stores one row of
 * another template; imported() drops that row, and clearImported deletes the "Visit" rows between
 * cases. parseBytes writes generated bytes to a file, parses it under a console capture and
 * returns the printed lines. The other tests cover re-importing a TemplateJSONWriter export, huge
 * or malformed input, file kind and size limits, and names that cannot name a file.
 */
#include "TemplateJSONParser.h"
#include "ConsoleLog.h"
#include "FormBuilderLocalStore.h"
#include "StoreTestSupport.h"
#include "TemplateJSONWriter.h"

#include "SettingsStore.h"

#include <QDir>
#include <QSaveFile>
#include <QUrl>

#include <sys/stat.h>

namespace {

using namespace storetest;

// Fixture files live under PELORA_FIXTURES_DIR/templates and are passed to the parser as
// local-file URLs.
QUrl fixture(const QString &name)
{
    return QUrl::fromLocalFile(QStringLiteral(PELORA_FIXTURES_DIR "/templates/") + name);
}

class TemplateJSONParserTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Another template whose row key "A" of a template "B_C" would take.
        store({templateRow("A_B", "C")});
    }
    // The template rows an import left, apart from the one above.
    QList<PeloraFormTemplate> imported() const
    {
        // In their order; what each holds, without the place the store keeps.
        QList<PeloraFormTemplate> rows = withoutPlaces(*FormBuilderLocalStore().fetchAll(db));
        // Drops the fixture's own row, which each case checks is still the first stored key.
        rows.removeFirst();
        return rows;
    }
    void clearImported() const
    {
        // Only the "Visit" rows go; the fixture row of template "C" stays for the next case.
        ASSERT_FALSE(FormBuilderLocalStore().deleteTemplateRows(db, QStringLiteral("Visit")));
    }
    // Parses a file of these bytes; returns the printed lines.
    QStringList parseBytes(const QByteArray &bytes)
    {
        const QString path = root.path() + QStringLiteral("/generated.json");
        QSaveFile file(path);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void. QSaveFile commits by replacing the file in one step.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit());
        ConsoleLog::Capture console;
        TemplateJSONParser().parse(QUrl::fromLocalFile(path), db);
        return console.lines();
    }

    // Fields left absent here match file rows that omit them; the key is built the same way the
    // store builds template row keys.
    static PeloraFormTemplate row(const QString &title, std::optional<QString> inputType = std::nullopt,
                                  std::optional<QString> mandatory = std::nullopt, QStringList options = {})
    {
        PeloraFormTemplate r;
        r.title = title;
        r.templateName = QStringLiteral("Visit");
        r.primaryId = RecordKeys::templateRowKey(title, QStringLiteral("Visit"));
        r.inputType = std::move(inputType);
        r.isMandatory = std::move(mandatory);
        r.options = std::move(options);
        return r;
    }
};

TEST_F(TemplateJSONParserTest, EachFileStoresItsTitledRowsOrNothingAtAll)
{
    // printsWhy marks the files that must store nothing and print exactly one line; the others
    // must store exactly the listed rows, in order, and print nothing.
    const struct {
        const char *file;
        QList<PeloraFormTemplate> stored;
        bool printsWhy;
    } cases[] = {
        {"good.json",
         {row("Name", "Text box", "Yes"), row("Kind", "Options picker", "No", {"Home", "Office", "Home"}),
          row("Notes", "Not a kind", "maybe")},
         false},
        {"only_title.json", {row("Name")}, false},
        {"options_empty_or_missing.json", {row("A"), row("B"), row("C")}, false},
        // Padded and blank choices are cleaned as typed ones are.
        {"options_blank_and_padded.json",
         {row("A", "Multi options picker", std::nullopt, {"Banana", "Apple"}), row("B"), row("C")},
         false},
        // The later row's values, in the first row's place.
        {"duplicate_titles.json", {row("Name", "Number box"), row("Date")}, false},
        {"untitled_rows.json", {row("Name")}, false},
        // Nothing to store is told: the person sees no new template.
        {"no_rows.json", {}, true},
        // A multiple-choice answer is its options joined by ",".
        {"option_comma.json", {}, true},
        {"title_number.json", {}, true},
        {"options_string.json", {}, true},
        {"option_number.json", {}, true},
        {"option_null.json", {}, true},
        {"row_not_object.json", {}, true},
        {"row_null.json", {}, true},
        {"rows_object.json", {}, true},
        {"name_number.json", {}, true},
        {"mandatory_bool.json", {}, true},
        {"top_level_array.json", {}, true},
        {"truncated.json", {}, true},
        {"not_json.json", {}, true},
        {"invalid_utf8.json", {}, true},
        {"no_name.json", {}, true},
        {"null_name.json", {}, true},
        {"name_key_case.json", {}, true},
        {"name_slash.json", {}, true},
        {"name_dot_dot.json", {}, true},
        {"name_empty.json", {}, true},
        {"name_nul.json", {}, true},
        {"name_reserved_prefix.json", {}, true},
        {"key_of_another_template.json", {}, true},
        {"missing.json", {}, true},
    };
    for (const auto &c : cases) {
        // Each case starts with only the fixture row, so a row left by an earlier case cannot pass
        // for one stored by this case.
        clearImported();
        ConsoleLog::Capture console;
        const std::optional<QString> why = TemplateJSONParser().parse(fixture(QLatin1String(c.file)), db);
        EXPECT_EQ(imported(), c.stored) << c.file;
        EXPECT_EQ(console.lines().size(), c.printsWhy ? 1 : 0)
            << c.file << ": " << console.lines().join('|').toStdString();
        // The reason handed back is the one printed.
        EXPECT_EQ(why.has_value(), c.printsWhy) << c.file;
        // This guard keeps first() off an empty list when the line count has already failed.
        if (why && !console.lines().isEmpty()) {
            EXPECT_EQ(*why, console.lines().first()) << c.file;
        }
        // A refused file, even one whose title and name would build the fixture row's key, must
        // not replace or remove that row.
        EXPECT_EQ(storedKeys().first(), QStringLiteral("PeloraTemplate_A_B_C")) << c.file;
    }
}

TEST_F(TemplateJSONParserTest, ReimportingAnExportUpdatesTheTemplateInPlace)
{
    FormBuilderLocalStore builder;
    PeloraFormTemplate kind = row("Kind", "Options picker", "No", {"Home", "Office"});
    for (const PeloraFormTemplate &r : {row("Name", "Text box", "Yes"), kind, row("Photo", "Add image", "No")})
        ASSERT_FALSE(builder.save(r, db));
    QList<PeloraFormTemplate> visit = imported();
    // The export is named after the template, so re-importing it writes to the same "Visit" rows.
    const auto path = TemplateJSONWriter::write(FormTemplateRoot::of(QStringLiteral("Visit"), visit), root.documents());
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->endsWith(QStringLiteral("/Visit.json")));

    // Meanwhile the template changes: a picture on one row, a new kind on another, one more row.
    PeloraFormTemplate photo = visit[2];
    photo.imageAttachments = {QByteArray("jpeg")};
    kind.inputType = QStringLiteral("Multi options picker");
    ASSERT_FALSE(builder.saveAll({photo, kind}, db));
    ASSERT_FALSE(builder.save(row("Extra"), db));

    // The expected result is the exported rows back in their places, with "Extra" after them: the
    // import rewrites the rows the file names and keeps a row the file lacks.
    TemplateJSONParser().parse(QUrl::fromLocalFile(*path), db);
    visit.append(row("Extra"));
    EXPECT_EQ(imported(), visit);
}

TEST_F(TemplateJSONParserTest, HostileFilesNeitherCrashNorStoreAnything)
{
    // 200000 nested arrays as a row's value; the parser must refuse the file with one line instead
    // of recursing without limit.
    const QByteArray deep = QByteArray(200000, '[') + QByteArray(200000, ']');
    const QByteArray head = R"({"formtemplatename": "Visit", "rows": [{"title": "Name", "x": )";
    EXPECT_EQ(parseBytes(head + deep + "}]}").size(), 1);
    // 200000 unclosed braces: the file ends mid-object.
    EXPECT_EQ(parseBytes(head + QByteArray(200000, '{')).size(), 1);

    // A huge string is a string: stored whole when the file is fine, and not at
    // all when something after it is wrong.
    const QByteArray huge(1024 * 1024, 'x');
    // A 1 MiB title followed by a row whose title is the number 5: the bad row refuses the whole
    // file, so the good row is not stored either (checked next).
    EXPECT_EQ(
        parseBytes(R"({"formtemplatename": "Visit", "rows": [{"title": ")" + huge + R"("}, {"title": 5}]})").size(), 1);
    EXPECT_TRUE(imported().isEmpty());
    // The same 1 MiB title alone is accepted, and the stored title keeps all 1048576 characters.
    EXPECT_TRUE(parseBytes(R"({"formtemplatename": "Visit", "rows": [{"title": ")" + huge + R"("}]})").isEmpty());
    ASSERT_EQ(imported().size(), 1);
    EXPECT_EQ(imported().first().title->size(), huge.size());
    clearImported();

    // Thousands of good rows and one bad one at the end.
    QByteArray many = R"({"formtemplatename": "Visit", "rows": [)";
    for (int i = 0; i < 5000; ++i)
        many += QByteArray(R"({"title": "Row )") + QByteArray::number(i) + R"("},)";
    // 5000 good rows are discarded because the last row has a numeric option.
    EXPECT_EQ(parseBytes(many + R"({"title": "Last", "options": [1]}]})").size(), 1);
    // An explicit length of 8 keeps the embedded NUL byte and the "{}" after it in the array.
    EXPECT_EQ(parseBytes(QByteArray("\xef\xbb\xbf\xff\xfe\x00{}", 8)).size(), 1);
    EXPECT_TRUE(imported().isEmpty());
}

TEST_F(TemplateJSONParserTest, OnlyARegularFileWithinTheSizeLimitIsRead)
{
    const QByteArray good = R"({"formtemplatename": "Visit", "rows": [{"title": "Name"}]})";
    const QString big = root.path() + QStringLiteral("/big.json");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(good);
        // The resize makes the file 20 MiB long without writing its data, so the size check sees a
        // file far above the limit.
        ASSERT_TRUE(file.resize(20 * 1024 * 1024)); // 20 MB, mostly a hole
    }
    const QString fifo = root.path() + QStringLiteral("/pipe.json");
    // Mode 0600 limits the pipe to the test's own user.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = root.path() + QStringLiteral("/folder.json");
    // A folder whose name ends in ".json" must still be refused as not a regular file.
    ASSERT_TRUE(QDir().mkpath(folder));

    const struct {
        QString path;
        const char *reason;
    } cases[] = {
        {big, "larger than the 10.0 MB"},
        // Opening a pipe for reading would wait for a writer forever.
        {fifo, "not a regular file"},
        {folder, "not a regular file"},
        {QStringLiteral("/dev/zero"), "not a regular file"},
    };
    for (const auto &c : cases) {
        ConsoleLog::Capture console;
        TemplateJSONParser().parse(QUrl::fromLocalFile(c.path), db);
        ASSERT_EQ(console.lines().size(), 1) << c.path.toStdString();
        EXPECT_TRUE(console.lines().first().contains(QLatin1String(c.reason))) << console.lines().first().toStdString();
        EXPECT_TRUE(imported().isEmpty()) << c.path.toStdString();
    }

    // The limit is a setting: a file of exactly that size is read, one byte more is not.
    SettingsStore::standard()->setInteger(TemplateJSONParser::maximumFileSizeKey(), good.size());
    EXPECT_TRUE(parseBytes(good).isEmpty());
    EXPECT_EQ(imported().size(), 1);
    clearImported();
    const QStringList refused = parseBytes(good + ' ');
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.first().contains(QLatin1String("larger than"))) << refused.first().toStdString();
    EXPECT_TRUE(imported().isEmpty());
    // Removing the key returns the shared settings to the default limit for later tests.
    SettingsStore::standard()->remove(TemplateJSONParser::maximumFileSizeKey());
}

TEST_F(TemplateJSONParserTest, NamesThatCannotNameAFileAndInvalidTextAreRefusedWithTheirReasons)
{
    auto file = [](const QByteArray &name, const QByteArray &title = "Name") {
        return R"({"formtemplatename": ")" + name + R"(", "rows": [{"title": ")" + title + R"("}]})";
    };
    const struct {
        const char *what;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"a line break", file(R"(Visit\nNext)"), "control character"},
        {"a tab", file(R"(Visit\tNext)"), "control character"},
        {"256 bytes", file(QByteArray(128, '\0').replace('\0', "\xc3\xa9")), "223 bytes"},
        {"245 bytes, no room for the PDF's suffixes", file(QByteArray(245, 'v')), "223 bytes"},
        {"a leading dot: a hidden PDF folder", file(".Visit"), "start with"},
        {"spaces alone", file("   "), "blank"},
        {"a right-to-left override", file(R"(Visit\u202efdp)"), "U+202E"},
        {"a lone surrogate in the name", file(R"(Visit\ud800)"), "invalid character"},
        {"a lone surrogate in a title", file("Visit", R"(Na\udc00me)"), "invalid character"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A second import of the same file is refused for the same reason.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const QStringList printed = parseBytes(c.bytes);
            ASSERT_EQ(printed.size(), 1);
            EXPECT_TRUE(printed.first().contains(QLatin1String(c.reason))) << printed.first().toStdString();
            EXPECT_TRUE(imported().isEmpty());
        }
    }
    // 223 bytes is still a name.
    EXPECT_TRUE(parseBytes(file(QByteArray(223, 'v'))).isEmpty());
    EXPECT_EQ(imported().size(), 1);
}

TEST_F(TemplateJSONParserTest, SaveWithoutADatabaseStoresNothingAndPrintsNothing)
{
    ConsoleLog::Capture console;
    // With no database, save neither stores nor prints anything.
    TemplateJSONParser().save(QStringLiteral("Visit"), QList<Rows>{Rows{QStringLiteral("Name"), {}, {}, {}}}, nullptr);
    EXPECT_TRUE(console.lines().isEmpty());
    EXPECT_TRUE(imported().isEmpty());
}

} // namespace
