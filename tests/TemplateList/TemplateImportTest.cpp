// "Import JSON" driven through the file dialog: a good file adds its card;
// a malformed or hostile one adds nothing and the alert says why. The
// picked file is the person's: never moved, never changed.
#include "TemplateListTestSupport.h"

#include "RecordingFilePicker.h"
#include "ScopedSharedService.h"
#include "TemplateJSONParser.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace buildtab;

namespace {

// Joins a fixture name onto the templates fixture folder, so fixture("good.json") gives
// PELORA_FIXTURES_DIR "/templates/good.json".
QString fixture(const char *name)
{
    return QStringLiteral(PELORA_FIXTURES_DIR "/templates/") + QString::fromUtf8(name);
}

// A file that cannot be opened reads as an empty byte array.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opens and every byte is written; WriteOnly truncates, and writing zero
// bytes still succeeds, which is how the "empty file" case gets an empty file.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What the picked file was before the import: it must be so after it.
struct PickedFile {
    QString path;
    QByteArray bytes;
    QDateTime modified;

    // Reads contents only for a regular file, so a pipe or folder is never read; reading a pipe
    // with no writer would block.
    static PickedFile of(const QString &path)
    {
        const QFileInfo info(path);
        return {path, info.isFile() ? readAll(path) : QByteArray(), info.lastModified()};
    }
    // Contents are compared only for a regular file, but existence and the modification time are
    // checked for any path; `what` labels each failure with its case.
    void expectUntouched(const std::string &what) const
    {
        const QFileInfo info(path);
        EXPECT_TRUE(info.exists()) << what;
        if (info.isFile()) {
            EXPECT_EQ(readAll(path), bytes) << what;
        }
        EXPECT_EQ(info.lastModified(), modified) << what;
    }
};

// Each test starts with one stored template, "Audit", so the list shows a single card before any
// import.
class TemplateImportTest : public BuildTabTest {
protected:
    void SetUp() override
    {
        BuildTabTest::SetUp();
        store({templateRow("Name", "Audit")});
    }

    // "Import JSON", then the file picked in the dialog.
    void importThroughDialog(App &a, const QString &path)
    {
        a.clickBarButton("importButton");
        // `requests` counts dialogs asked for across the whole test, so each call must add exactly
        // one recorded request; a click that opens no dialog, or two, fails here.
        ASSERT_EQ(picker->kinds.size(), ++requests);
        EXPECT_EQ(picker->kinds.last(), FilePicker::Kind::JSON);
        picker->pick(path);
        // Lets the import that follows the pick, and any alert it raises, finish before the caller
        // checks anything.
        App::settle();
    }
    QStringList importCopies() const
    {
        // Hidden and system entries are listed too, so a leftover dot-file copy also counts; every
        // import, good or refused, must leave this folder empty.
        return QDir(root.path() + "/Caches/Import").entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    // Shared with the app through `picking` for the fixture's lifetime; `picking` is declared
    // after `picker` so it is built from an already made picker.
    std::shared_ptr<RecordingFilePicker> picker = std::make_shared<RecordingFilePicker>();
    ScopedSharedService<FilePicker> picking{picker};
    int requests = 0;
};

} // namespace

TEST_F(TemplateImportTest, AValidFileAddsItsCardAndLeavesThePickedFileAlone)
{
    App &a = start();
    ASSERT_EQ(cardTitles(a.templateList()), QStringList{"Audit"});
    // Picked from a folder of the person's, under a name of their own.
    const QString picked = root.path() + "/Downloads/visit (1).json";
    // The space and parentheses in the name must not stop the import.
    ASSERT_TRUE(QDir().mkpath(root.path() + "/Downloads"));
    ASSERT_TRUE(QFile::copy(fixture("good.json"), picked));
    const PickedFile before = PickedFile::of(picked);

    importThroughDialog(a, picked);
    // Success shows no alert at all.
    EXPECT_FALSE(dismissAlert().has_value());
    EXPECT_EQ(cardTitles(a.templateList()), (QStringList{"Visit", "Audit"}));
    // The stored rows keep the order they have in the file.
    EXPECT_EQ(titlesOf(storedRowsOf("Visit")), (QStringList{"Name", "Kind", "Notes"}));
    before.expectUntouched("good.json");
    EXPECT_TRUE(importCopies().isEmpty());

    tapCard(a.templateList(), 0);
    auto *rows = a.top<FormTemplateController>();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->title(), "Visit");
}

TEST_F(TemplateImportTest, MalformedOrHostileFilesAddNothingAndTheAlertSaysWhy)
{
    // A file holding just over what an import reads: the limit is checked
    // before a byte is copied.
    const qint64 limit = TemplateJSONParser::maximumFileSize();
    QByteArray huge = R"({"formtemplatename": "Huge", "rows": [{"title": "Name", "options": [")";
    // The filler is limit minus the prefix minus 3 bytes, and the closing text adds 5, so the file
    // is limit + 2 bytes yet still well-formed JSON; only the size should refuse it.
    huge.append(QByteArray(limit - huge.size() - 4 + 1, 'x'));
    huge.append(R"("]}]})");
    ASSERT_GT(huge.size(), limit);

    // Each case either copies the named fixture or, when fixtureName is null, writes `contents` as
    // the picked file.
    const struct {
        const char *what;
        const char *fixtureName; // a file from the fixtures, or
        QByteArray contents;     // these bytes (when no fixture is named)
        const char *reason;      // found in the alert's message
    } cases[] = {
        // Not a template file at all, or cut short.
        {"not JSON", "not_json.json", {}, "not valid JSON"},
        {"truncated", "truncated.json", {}, "not valid JSON"},
        {"empty file", nullptr, QByteArray(), "not valid JSON"},
        {"a list, not an object", "top_level_array.json", {}, "does not hold a JSON object"},
        // Values of the wrong type.
        {"name is a number", "name_number.json", {}, "“formtemplatename” is not a text"},
        {"rows is an object", "rows_object.json", {}, "“rows” is not a list"},
        {"a row is a text", "row_not_object.json", {}, "row 2"},
        {"a title is a number", "title_number.json", {}, "row 2"},
        {"mandatory is a boolean", "mandatory_bool.json", {}, "row 1"},
        {"options is a text", "options_string.json", {}, "row 1"},
        {"an option is a number", "option_number.json", {}, "row 1"},
        {"no template name", "no_name.json", {}, "names no template"},
        {"no row with a title", "no_rows.json", {}, "no row with a title"},
        // Names that would become other folders and files, or take the
        // app's own keys.
        {"name climbs out", nullptr, R"({"formtemplatename": "../x", "rows": [{"title": "Name"}]})", "“/”"},
        {"name is a path", nullptr, R"({"formtemplatename": "a/b", "rows": [{"title": "Name"}]})", "“/”"},
        {"name is ..", "name_dot_dot.json", {}, "cannot be used as a name"},
        {"name holds a NUL", "name_nul.json", {}, "NUL"},
        {"name takes the reserved prefix", "name_reserved_prefix.json", {}, "cannot begin with “PeloraTemplate”"},
        {"name is empty", "name_empty.json", {}, "cannot be empty"},
        {"option holds a comma", "option_comma.json", {}, "comma"},
        // Too large to be a template file.
        {"huge", nullptr, huge, "larger than"},
    };

    App &a = start();
    ASSERT_EQ(cardTitles(a.templateList()), QStringList{"Audit"});
    // Taken once; after every refused case the store must still equal this.
    const QList<PeloraFormTemplate> storedBefore = storedRows();
    const QString folder = root.path() + "/Picked";
    ASSERT_TRUE(QDir().mkpath(folder));
    // All cases run in one app session, so each refusal must leave the list, the store and the
    // import folder as they were for the next case.
    for (const auto &c : cases) {
        // The picked file is named after its case, e.g. "huge.json" in the Picked folder.
        const QString picked = QDir(folder).filePath(QString::fromUtf8(c.what) + QStringLiteral(".json"));
        if (c.fixtureName)
            ASSERT_TRUE(QFile::copy(fixture(c.fixtureName), picked)) << c.what;
        else
            ASSERT_TRUE(writeAll(picked, c.contents)) << c.what;
        const PickedFile before = PickedFile::of(picked);

        importThroughDialog(a, picked);
        // Dismissing here also clears the alert so the next case starts with none showing.
        const std::optional<Alert> alert = dismissAlert();
        ASSERT_TRUE(alert) << c.what;
        EXPECT_EQ(alert->title, "Template not imported") << c.what;
        // Only a substring of the message is required, so its wording around the reason can
        // change.
        EXPECT_TRUE(alert->message.contains(QString::fromUtf8(c.reason)))
            << c.what << ": " << alert->message.toStdString();
        EXPECT_EQ(cardTitles(a.templateList()), QStringList{"Audit"}) << c.what;
        EXPECT_EQ(storedRows(), storedBefore) << c.what;
        before.expectUntouched(c.what);
        EXPECT_TRUE(importCopies().isEmpty()) << c.what;
    }
}

TEST_F(TemplateImportTest, WhatIsNoRegularFileIsRefusedBeforeItIsOpened)
{
    App &a = start();
    const QString pipe = root.path() + "/pipe.json";
    // A FIFO readable and writable by its owner only; nothing ever writes to it, so opening it for
    // reading would wait forever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = root.path() + "/folder.json";
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        const char *what;
        QString path;
        const char *reason;
    } cases[] = {
        // Reading a pipe no one writes to would hang the app.
        {"a pipe", pipe, "not a regular file"},
        {"a folder", folder, "not a regular file"},
        {"gone since it was picked", root.path() + "/gone.json", "could not be found"},
    };
    // These paths get no PickedFile snapshot because only regular files have contents to compare;
    // their survival is checked after the loop instead.
    for (const auto &c : cases) {
        importThroughDialog(a, c.path);
        const std::optional<Alert> alert = dismissAlert();
        ASSERT_TRUE(alert) << c.what;
        EXPECT_EQ(alert->title, "Template not imported") << c.what;
        EXPECT_TRUE(alert->message.contains(QString::fromUtf8(c.reason)))
            << c.what << ": " << alert->message.toStdString();
        EXPECT_EQ(cardTitles(a.templateList()), QStringList{"Audit"}) << c.what;
        EXPECT_TRUE(importCopies().isEmpty()) << c.what;
    }
    // The refused pipe and folder must still be there after all three imports.
    EXPECT_TRUE(QFileInfo(pipe).exists());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(TemplateImportTest, ACancelledDialogImportsNothingAndSaysNothing)
{
    App &a = start();
    // Clicks directly rather than through importThroughDialog, which would pick a path.
    a.clickBarButton("importButton");
    // Cancelling picks no path, so no import runs and no alert may appear.
    picker->cancel();
    App::settle();
    EXPECT_FALSE(dismissAlert().has_value());
    EXPECT_EQ(cardTitles(a.templateList()), QStringList{"Audit"});
}
