/*
 * Checks the app's lookup of text by key: a key missing from the table comes back unchanged, and
 * keys unlike their text map to real English. Swapping in another compiled table changes later
 * lookups but not constants already read, and a file that cannot load leaves the current table in
 * place. ScopedTable swaps the table for one test and brings back the app's own when it is
 * destroyed.
 */
#include "LocalizationTable.h"
#include "Constants.h"

#include <gtest/gtest.h>

namespace {

const QString frenchTable = QStringLiteral(PELORA_TEST_TABLES_DIR "/peloraforms_test_fr.qm");

// Uses another table for one test, then goes back to the app's own.
class ScopedTable {
public:
    // loaded holds what loadTable returned. The destructor reloads the default table whether or
    // not that load worked, so a French or failed load never carries over into the next test.
    explicit ScopedTable(const QString &qmPath) : loaded(LocalizationTable::loadTable(qmPath)) {}
    ~ScopedTable() { LocalizationTable::loadDefaultTable(); }
    const bool loaded;
};

} // namespace

TEST(LocalizationTable, AMissingKeyComesBackAsItself)
{
    for (const char *key : {"No such key anywhere", "Cancel", "", "  ", "LOCATION_SERVICES_UNKNOWN"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(localizedString(QString::fromUtf8(key)), QString::fromUtf8(key));
    }
}

TEST(LocalizationTable, KeysThatDifferFromTheirTextHaveEnglishTexts)
{
    for (const char *key : {"Build your form desc", "Powerful features desc", "Create PDF and Collaborate desc"}) {
        SCOPED_TRACE(key);
        const QString text = localizedString(QString::fromUtf8(key));
        EXPECT_NE(text, QString::fromUtf8(key));
        EXPECT_FALSE(text.endsWith(QStringLiteral(" desc")));
        EXPECT_GT(text.size(), 20);
    }
}

TEST(LocalizationTable, AChangedTranslationLeavesReadConstantsAsTheyWere)
{
    const QString stampHint = Constants::Hint::createStamp();
    const QString cancel = Constants::NavBar::cancelTitle();
    ASSERT_EQ(stampHint, "Tap '+' to create a new stamp");

    {
        ScopedTable french(frenchTable);
        ASSERT_TRUE(french.loaded);
        EXPECT_EQ(localizedString(QStringLiteral("Tap '+' to create a new stamp")),
                  QStringLiteral("Touchez « + » pour créer un tampon"));
        EXPECT_EQ(localizedString(QStringLiteral("Cancel")), "Annuler");
        // The French table has no entry for this key, so the key itself comes back, not the
        // English text.
        EXPECT_EQ(localizedString(QStringLiteral("Build your form desc")), "Build your form desc");

        // Constants read before the switch still give their English text after the table has
        // changed.
        EXPECT_EQ(Constants::Hint::createStamp(), stampHint);
        EXPECT_EQ(Constants::NavBar::cancelTitle(), cancel);
    }
    EXPECT_EQ(localizedString(QStringLiteral("Cancel")), "Cancel");
}

TEST(LocalizationTable, AnUnreadableTableLeavesTheCurrentOne)
{
    const QString before = localizedString(QStringLiteral("Powerful features desc"));
    // This is a .ts file, not a compiled .qm like frenchTable, and the test expects the load to
    // fail.
    ScopedTable broken(QStringLiteral(PELORA_FIXTURES_DIR "/translations/peloraforms_test_fr.ts"));
    EXPECT_FALSE(broken.loaded);
    EXPECT_EQ(localizedString(QStringLiteral("Powerful features desc")), before);
}
