/*
 * Checks that the stored app version and the run counter stay in step. Only a stored string equal
 * to the current version, 3.4.2, keeps the count of 5. An older string, no value or the version
 * stored as a number each reset it to 0. Every case ends with 3.4.2 stored as a string and written
 * through to the settings file.
 */
#include "AppVersionManager.h"
#include "SettingsStore.h"
#include "TempRoot.h"
#include "UserDefaultHandler.h"

#include <gtest/gtest.h>

#include <functional>

TEST(AppVersionManager, TheRunCountIsResetAndTheVersionStoredUnlessTheVersionIsTheSame)
{
    struct Case {
        const char *name;
        std::function<void(SettingsStore &)> storedVersion;
        qint64 runsAfter;
    };
    const Case cases[] = {
        {"same version", [](SettingsStore &s) { s.setString("SavedAppVersion", "3.4.2"); }, 5},
        {"older version", [](SettingsStore &s) { s.setString("SavedAppVersion", "3.4.1"); }, 0},
        {"no version", [](SettingsStore &) {}, 0},
        {"version stored as a number", [](SettingsStore &s) { s.setDouble("SavedAppVersion", 3.4); }, 0},
    };
    EXPECT_EQ(AppVersionManager::currentVersion(), "3.4.2");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh root per case keeps one case's settings out of the next.
        TempRoot root;
        auto defaults = UserDefaultHandler::shared().defaults();
        defaults->setInteger("RATE_NUMBER_OF_RUNS", 5);
        c.storedVersion(*defaults);
        AppVersionManager::checkAppVersion();
        EXPECT_EQ(defaults->integerValue("RATE_NUMBER_OF_RUNS"), c.runsAfter);
        EXPECT_EQ(defaults->stringValue("SavedAppVersion"), QString("3.4.2"));
        // Written to disk: a fresh reader sees it.
        SettingsStore reread(defaults->filePath());
        EXPECT_EQ(reread.integerValue("RATE_NUMBER_OF_RUNS"), c.runsAfter);
    }
}
