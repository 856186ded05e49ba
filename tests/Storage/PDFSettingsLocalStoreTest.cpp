/*
 * Checks that PDFSettingsLocalStore keeps a single settings record. Each save is stored under
 * “PDF_Settings”, whatever primaryId it carries, replaces the record before it, and is what fetch
 * then returns. With the database taken away, fetch gives nothing and save reports noDatabase,
 * leaving the earlier record as it was.
 */
#include "PDFSettingsLocalStore.h"
#include "TempRoot.h"
#include "UnavailableDatabase.h"

#include <gtest/gtest.h>

namespace {

class PDFSettingsLocalStoreTest : public ::testing::Test {
protected:
    // Closes this thread's database connections after each test, before the fixture's members are
    // destroyed.
    void TearDown() override { ObjectDatabase::closeThreadConnections(); }
    TempRoot root;
    PDFSettingsLocalStore store;
};

TEST_F(PDFSettingsLocalStoreTest, EverySaveLandsOnTheOneSettingsRecord)
{
    EXPECT_EQ(store.fetch(), std::nullopt);
    // Keys include none, an empty one and one that differs only in case; each still ends up on the
    // same record.
    const std::optional<QString> keys[] = {std::nullopt, QStringLiteral("Other"), QString(),
                                           QStringLiteral("PDF_Settings"), QStringLiteral("pdf_settings")};
    int n = 0;
    for (const std::optional<QString> &key : keys) {
        PDFSettings settings;
        settings.primaryId = key;
        settings.watermark = QStringLiteral("Draft %1").arg(++n);
        // Odd saves carry a logo and even ones carry none, so each save either sets the logo or
        // clears it.
        if (n % 2)
            settings.logoImage = QByteArray("logo");
        // save returns an error when it fails; an empty result means the settings were stored.
        ASSERT_FALSE(store.save(settings));

        const std::optional<PDFSettings> stored = store.fetch();
        ASSERT_TRUE(stored) << key.value_or("(none)").toStdString();
        EXPECT_EQ(stored->primaryId, QStringLiteral("PDF_Settings"));
        EXPECT_EQ(stored->watermark, settings.watermark);
        // A later save replaces every field, the logo included.
        EXPECT_EQ(stored->logoImage, settings.logoImage);
        EXPECT_EQ(RealmDBHandler::shared().database()->count<PDFSettings>(), 1);
    }
}

TEST_F(PDFSettingsLocalStoreTest, WithoutADatabaseNothingIsReadAndASaveFails)
{
    PDFSettings settings;
    settings.watermark = QStringLiteral("Kept");
    ASSERT_FALSE(store.save(settings));
    {
        UnavailableDatabase unavailable;
        ASSERT_TRUE(unavailable.isInPlace());
        EXPECT_EQ(store.fetch(), std::nullopt);
        settings.watermark = QStringLiteral("Lost");
        EXPECT_EQ(store.save(settings), DatabaseError::noDatabase());
    }
    // The failed save left the earlier record untouched.
    EXPECT_EQ(store.fetch()->watermark, QStringLiteral("Kept"));
}

} // namespace
