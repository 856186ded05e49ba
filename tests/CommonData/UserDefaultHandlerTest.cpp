/*
 * Checks UserDefaultHandler's typed accessors over the settings stored under a temporary root. It
 * also reads the settings file directly to see what was written. Each accessor treats a key
 * holding the wrong JSON type as absent or as its default, rather than converting it.
 * setFirstLaunchDefaults writes its three values only when the launch flag is not a stored
 * boolean.
 */
#include "ConsoleLog.h"
#include "SettingsStore.h"
#include "TempRoot.h"
#include "UserDefaultHandler.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

UserDefaultHandler &handler()
{
    return UserDefaultHandler::shared();
}

// What the settings file holds, as another program reading it would see it.
QJsonObject settingsFile()
{
    // Opens the file SettingsStore::standard() points at; a missing or unreadable file reads as an
    // empty object.
    QFile file(SettingsStore::standard()->filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

TEST(UserDefaultHandler, PdfFontSizeIsLargeWhenAbsentOrNotText)
{
    TempRoot root;
    EXPECT_EQ(handler().pdfFontSize(), "Large");
    // An integer under PDFFontSize is not text, so the default "Large" is still returned.
    handler().defaults()->setInteger("PDFFontSize", 3);
    EXPECT_EQ(handler().pdfFontSize(), "Large");
    ConsoleLog::Capture console;
    handler().setPDFFontSize("Small");
    EXPECT_EQ(handler().pdfFontSize(), "Small");
    // The setter logs one console line naming the chosen size.
    EXPECT_EQ(console.lines(), QStringList{"Selectef color Small"});
    EXPECT_EQ(settingsFile().value("PDFFontSize"), QJsonValue("Small"));
}

TEST(UserDefaultHandler, TemplateLockIsFalseUntilLocked)
{
    TempRoot root;
    EXPECT_FALSE(handler().isTemplateLocked());
    handler().lockTemplate();
    EXPECT_TRUE(handler().isTemplateLocked());
    EXPECT_EQ(settingsFile().value("TemplateLock"), QJsonValue(true));
    handler().unlockTemplate();
    EXPECT_FALSE(handler().isTemplateLocked());
    EXPECT_EQ(settingsFile().value("TemplateLock"), QJsonValue(false)); // stored, not removed
    // Only a JSON boolean counts, so the string "true" reads as unlocked.
    handler().defaults()->setString("TemplateLock", "true");
    EXPECT_FALSE(handler().isTemplateLocked());
}

TEST(UserDefaultHandler, NoSpreadsheetIdRemovesTheKeyAndEmptyTextIsAnId)
{
    TempRoot root;
    EXPECT_FALSE(handler().spreadsheetId().has_value());
    handler().setSpreadsheetId(QString("1AbC"));
    EXPECT_EQ(handler().spreadsheetId(), QString("1AbC"));
    // An empty string is stored and read back as an id; only nullopt removes the key.
    handler().setSpreadsheetId(QString(""));
    EXPECT_EQ(handler().spreadsheetId(), QString(""));
    handler().setSpreadsheetId(std::nullopt);
    EXPECT_FALSE(handler().spreadsheetId().has_value());
    EXPECT_FALSE(settingsFile().contains("SpreadSheet"));
    // A number under the key reads as no id.
    handler().defaults()->setInteger("SpreadSheet", 7);
    EXPECT_FALSE(handler().spreadsheetId().has_value());
}

TEST(UserDefaultHandler, FirstLaunchDefaultsAreWrittenOnceAsTypedValues)
{
    TempRoot root;
    EXPECT_FALSE(handler().launchedOnce().has_value());
    EXPECT_FALSE(handler().interest().has_value());
    handler().setFirstLaunchDefaults();
    EXPECT_EQ(settingsFile(), QJsonObject({{"launcedOnce", true}, {"Interest", 1000}, {"Location", 500}}));
    EXPECT_EQ(handler().launchedOnce(), true);
    EXPECT_EQ(handler().interest(), 1000);
    EXPECT_EQ(handler().location(), 500);

    handler().setInterest(7);
    handler().setLocation(8);
    // The second call sees launcedOnce already true and keeps the values set since then.
    handler().setFirstLaunchDefaults();
    EXPECT_EQ(handler().interest(), 7);
    EXPECT_EQ(handler().location(), 8);
}

TEST(UserDefaultHandler, AFalseFlagCountsAsLaunchedForTheDefaultsButANonBooleanDoesNot)
{
    TempRoot root;
    // A stored false still blocks the defaults, so Interest stays absent.
    handler().defaults()->setBool("launcedOnce", false);
    handler().setFirstLaunchDefaults();
    EXPECT_EQ(handler().launchedOnce(), false);
    EXPECT_FALSE(handler().interest().has_value());

    // An integer 1 reads as no flag, so the defaults are written and the flag becomes true.
    handler().defaults()->setInteger("launcedOnce", 1);
    EXPECT_FALSE(handler().launchedOnce().has_value());
    handler().setFirstLaunchDefaults();
    EXPECT_EQ(handler().launchedOnce(), true);
    EXPECT_EQ(handler().interest(), 1000);
}

TEST(UserDefaultHandler, EachTestRootHasItsOwnSettings)
{
    {
        // Settings written under one TempRoot are gone once it is destroyed and a new one is
        // created.
        TempRoot first;
        handler().lockTemplate();
        EXPECT_TRUE(handler().isTemplateLocked());
    }
    TempRoot second;
    EXPECT_FALSE(handler().isTemplateLocked());
}
