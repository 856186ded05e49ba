/*
 * Exercises a settings store kept in a JSON file, both through its own calls and by reading the
 * file directly. Each test works under a TempRoot, and the standard store is expected to move its
 * file along with the root. Values are written by one store and read back by a new store on the
 * same path, so only what reached disk counts. Unreadable files, an unwritable folder and several
 * writing threads cover the failure and locking paths.
 */
#include "AppPaths.h"
#include "SettingsStore.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <thread>
#include <vector>

namespace {

// Reads the file as a JSON object. A file that cannot be opened, or that does not hold a JSON
// object, gives an empty object.
QJsonObject fileContent(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates the parent folders first so that a nested path can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Describes one value kind: how to write it and what each typed getter must return. A nullopt
// means that getter must report the value as absent.
struct KindCase {
    const char *name;
    std::function<void(SettingsStore &)> write;
    std::optional<bool> asBool;
    std::optional<qint64> asInteger;
    std::optional<double> asDouble;
    std::optional<QString> asString;
};

} // namespace

TEST(SettingsStore, EachValueKeepsItsKindAndReadsAsAbsentForAnyOther)
{
    TempRoot root;
    const std::vector<KindCase> cases = {
        {"bool", [](SettingsStore &s) { s.setBool("k", true); }, true, {}, {}, {}},
        {"integer", [](SettingsStore &s) { s.setInteger("k", 1000); }, {}, 1000, 1000.0, {}},
        {"zero", [](SettingsStore &s) { s.setInteger("k", 0); }, {}, 0, 0.0, {}},
        {"fraction", [](SettingsStore &s) { s.setDouble("k", 2.5); }, {}, {}, 2.5, {}},
        {"text", [](SettingsStore &s) { s.setString("k", "1"); }, {}, {}, {}, QString("1")},
        {"empty text", [](SettingsStore &s) { s.setString("k", ""); }, {}, {}, {}, QString("")},
        {"text true", [](SettingsStore &s) { s.setString("k", "true"); }, {}, {}, {}, QString("true")},
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file, named after the case, so no value carries over from one
        // case to the next.
        const QString path = root.path() + "/" + c.name + ".json";
        {
            SettingsStore store(path);
            c.write(store);
            EXPECT_TRUE(store.contains("k"));
        }
        // A new store reads the kinds back from the file.
        SettingsStore reread(path);
        EXPECT_EQ(reread.boolValue("k"), c.asBool);
        EXPECT_EQ(reread.integerValue("k"), c.asInteger);
        EXPECT_EQ(reread.doubleValue("k"), c.asDouble);
        EXPECT_EQ(reread.stringValue("k"), c.asString);
        EXPECT_FALSE(reread.contains("other"));
    }
}

TEST(SettingsStore, RemoveTakesTheKeyOutOfTheFile)
{
    TempRoot root;
    const QString path = root.path() + "/s.json";
    SettingsStore store(path);
    store.setString("SpreadSheet", "abc");
    store.setBool("keep", false);
    store.remove("SpreadSheet");
    store.remove("never there");
    EXPECT_FALSE(store.contains("SpreadSheet"));
    // No synchronize is called, so the file must already show the removal and keep the other key.
    const QJsonObject onDisk = fileContent(path);
    EXPECT_FALSE(onDisk.contains("SpreadSheet"));
    EXPECT_EQ(onDisk.value("keep"), QJsonValue(false));
}

TEST(SettingsStore, AnUnreadableFileReadsAsEmptyAndIsKeptAsideOnTheFirstWrite)
{
    TempRoot root;
    // The three inputs are cut-off JSON, a JSON array instead of an object, and two bytes that are
    // not JSON.
    for (const QByteArray &bad : {QByteArray("{\"launcedOnce\": tru"), QByteArray("[true]"), QByteArray("\xff\xfe")}) {
        SCOPED_TRACE(bad.toStdString());
        const QString path = root.path() + "/bad.json";
        // Clears the copy left by the previous input, so the check below sees this round's copy.
        QFile::remove(path + ".unreadable");
        writeFile(path, bad);
        SettingsStore store(path);
        EXPECT_FALSE(store.contains("launcedOnce"));
        EXPECT_EQ(fileContent(path), QJsonObject()); // reading changed nothing
        store.setInteger("Interest", 1000);
        EXPECT_TRUE(store.synchronize());
        QFile aside(path + ".unreadable");
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        // The copy kept aside holds the bad bytes exactly.
        EXPECT_EQ(aside.readAll(), bad);
        EXPECT_EQ(fileContent(path), QJsonObject({{"Interest", 1000}}));
    }
}

TEST(SettingsStore, AWriteThatCannotBeStoredChangesNothing)
{
    TempRoot root;
    // A file where the folder should be: nothing can be written below it.
    writeFile(root.path() + "/blocked", "x");
    SettingsStore store(root.path() + "/blocked/settings.json");
    store.setString("PDFFontSize", "Small");
    // Storing fails because the parent path is a file, and the value that failed is not kept in
    // memory either.
    EXPECT_FALSE(store.synchronize());
    EXPECT_FALSE(store.stringValue("PDFFontSize").has_value());
}

TEST(SettingsStore, TheStandardStoreFollowsTheRoot)
{
    TempRoot first;
    SettingsStore::standard()->setBool("launcedOnce", true);
    EXPECT_EQ(SettingsStore::standard()->filePath(),
              AppPaths::applicationSupport() + "/" + SettingsStore::standardFileName());
    {
        TempRoot second;
        // While a second root is alive, the standard store reads that root's empty file.
        EXPECT_FALSE(SettingsStore::standard()->contains("launcedOnce"));
        SettingsStore::standard()->setBool("launcedOnce", false);
    }
    // Back under the first root, the true written there is seen again, so the false went to the
    // second root's file.
    EXPECT_EQ(SettingsStore::standard()->boolValue("launcedOnce"), true);
}

TEST(SettingsStore, ThreadsReadAndWriteWithoutLosingAWrite)
{
    TempRoot root;
    const QString path = root.path() + "/threads.json";
    SettingsStore store(path);
    store.setString("PDFFontSize", "Medium");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&store, t] {
            for (int i = 0; i < 50; ++i) {
                store.setInteger(QString("t%1_%2").arg(t).arg(i), i);
                EXPECT_EQ(store.stringValue("PDFFontSize"), QString("Medium"));
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    // Four threads times fifty distinct keys, plus the string set first, make 201 keys when no
    // write is lost.
    EXPECT_EQ(fileContent(path).size(), 4 * 50 + 1);
}
