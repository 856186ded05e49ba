/*
 * Checks the keys under which records are stored and how a new form id avoids clashing with what
 * is stored. The plain tests pin how template-row keys, form ids and row keys are glued from texts
 * and from a save time formatted in a given locale. FormTimestamp::Override fixes that time and
 * locale only for its scope. The fixture holds a TempRoot and takes the shared database in SetUp,
 * closing the thread's connections in TearDown. Its tests show that checkTemplateRow and newFormId
 * look at stored forms and rows, whether given the database or a live write transaction.
 */
#include "FormTimestamp.h"
#include "ObjectDatabase.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

namespace {

// The fixed save time for the timestamp cases: 5 March 2024 at 14:22:33.
const QDateTime kSaveTime(QDate(2024, 3, 5), QTime(14, 22, 33));

TEST(RecordKeys, TemplateRowKeysGlueTheTextsAsTheyStand)
{
    // Texts are joined with underscores and nothing is escaped, so "A_B" with "C" and "A" with
    // "B_C" give the same key; spaces and empty texts are kept as they are.
    const struct {
        QString title, templateName, key;
    } cases[] = {
        {"Name", "Visit", "PeloraTemplate_Name_Visit"},
        {"A_B", "C", "PeloraTemplate_A_B_C"},
        {"A", "B_C", "PeloraTemplate_A_B_C"},
        {" Name ", "Visit", "PeloraTemplate_ Name _Visit"},
        {"", "", "PeloraTemplate__"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RecordKeys::templateRowKey(c.title, c.templateName), c.key) << c.key.toStdString();

    PeloraFormTemplate row;
    row.title = QStringLiteral("Name");
    // The record overload needs both a title and a template name; with either one unset it gives
    // no key.
    EXPECT_FALSE(RecordKeys::templateRowKey(row));
    row.templateName = QStringLiteral("Visit");
    EXPECT_EQ(RecordKeys::templateRowKey(row), QStringLiteral("PeloraTemplate_Name_Visit"));
    row.title.reset();
    EXPECT_FALSE(RecordKeys::templateRowKey(row));
}

TEST(RecordKeys, TemplateRowsAreToldApartByThePrefixAlone)
{
    EXPECT_TRUE(RecordKeys::isTemplateRowKey(QStringLiteral("PeloraTemplate_Name_Visit")));
    // A filled form of a template named "PeloraTemplateX" shares the prefix.
    EXPECT_TRUE(RecordKeys::isTemplateRowKey(QStringLiteral("PeloraTemplateX_05Mar2024_142233_Name")));
    EXPECT_FALSE(RecordKeys::isTemplateRowKey(QStringLiteral("Visit_05Mar2024_142233_Name")));
    // The prefix match is case-sensitive.
    EXPECT_FALSE(RecordKeys::isTemplateRowKey(QStringLiteral("peloraTemplate_x")));
    // No key at all is never a template row.
    EXPECT_FALSE(RecordKeys::isTemplateRowKey(std::nullopt));
}

TEST(RecordKeys, FormIdsCarryTheSaveTimeInTheDeviceLocale)
{
    // The stamp is a two-digit day, the month's short name in the given locale, a four-digit year,
    // an underscore, then 24-hour hours, minutes and seconds of two digits each; 00:05:09 on 31
    // December gives 31Dec2024_000509.
    EXPECT_EQ(FormTimestamp::format(kSaveTime, QLocale(QLocale::English)), QStringLiteral("05Mar2024_142233"));
    EXPECT_EQ(FormTimestamp::format(kSaveTime, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("05März2024_142233"));
    EXPECT_EQ(FormTimestamp::format(QDateTime(QDate(2024, 12, 31), QTime(0, 5, 9)), QLocale(QLocale::English)),
              QStringLiteral("31Dec2024_000509"));
    {
        // While the override lives, now() formats the fixed time in its locale; once it is
        // destroyed now() reads the real clock again, which is why the next check differs.
        FormTimestamp::Override fixed(kSaveTime, QLocale(QLocale::French, QLocale::France));
        EXPECT_EQ(FormTimestamp::now(), QStringLiteral("05mars2024_142233"));
    }
    EXPECT_NE(FormTimestamp::now(), QStringLiteral("05mars2024_142233"));

    EXPECT_EQ(RecordKeys::formIdBase(QStringLiteral("Visit"), QStringLiteral("05Mar2024_142233")),
              QStringLiteral("Visit_05Mar2024_142233"));
    // Without a template name the base falls back to "PeloraForm".
    EXPECT_EQ(RecordKeys::formIdBase(std::nullopt, QStringLiteral("05Mar2024_142233")),
              QStringLiteral("PeloraForm_05Mar2024_142233"));
    EXPECT_EQ(RecordKeys::rowKey(QStringLiteral("Visit_05Mar2024_142233"), QStringLiteral("First_Name")),
              QStringLiteral("Visit_05Mar2024_142233_First_Name"));
    // A stamp's key is its name alone; the letterhead and e-mail records share the one key "Id".
    EXPECT_EQ(RecordKeys::stampKey(QStringLiteral("Approved")), QStringLiteral("Approved"));
    EXPECT_EQ(RecordKeys::companyNameKey(), QStringLiteral("Id"));
    EXPECT_EQ(RecordKeys::emailKey(), QStringLiteral("Id"));
    EXPECT_EQ(RecordKeys::pdfSettingsKey(), QStringLiteral("PDF_Settings"));
}

class RecordKeysStoredTest : public ::testing::Test {
protected:
    // A null database fails the set-up and the test body does not run.
    void SetUp() override
    {
        db = RealmDBHandler::shared().database();
        ASSERT_TRUE(db);
    }
    void TearDown() override { ObjectDatabase::closeThreadConnections(); }

    // Keyed the way checkTemplateRow computes keys, so a row built here is found under that key.
    static PeloraFormTemplate templateRow(const QString &title, const QString &templateName)
    {
        PeloraFormTemplate row;
        row.title = title;
        row.templateName = templateName;
        row.primaryId = RecordKeys::templateRowKey(title, templateName);
        return row;
    }

    // Each row and its template copy share the key id_title, the same composition that newFormId
    // has to steer clear of.
    static PeloraFormEntity form(const QString &id, const QStringList &rowTitles)
    {
        PeloraFormEntity f;
        f.formId = id;
        for (const auto &title : rowTitles) {
            PeloraFormRowEntity row;
            row.primaryId = RecordKeys::rowKey(id, title);
            PeloraFormTemplate copy;
            copy.primaryId = row.primaryId;
            copy.title = title;
            row.rowTemplate = copy;
            f.rowEntities.append(row);
        }
        return f;
    }

    TempRoot root;
    std::shared_ptr<ObjectDatabase> db;
};

TEST_F(RecordKeysStoredTest, ATemplateRowWhoseKeyHoldsAnotherRowIsRefused)
{
    // write answers an error or nothing, and nothing means the row was stored.
    ASSERT_FALSE(db->write([](WriteTransaction &t) { t.add(templateRow("A", "B_C")); }));

    std::optional<DatabaseError> clash;
    std::optional<DatabaseError> sameRow;
    std::optional<DatabaseError> fresh;
    ASSERT_FALSE(db->write([&](WriteTransaction &t) {
        // "A_B" with "C" gives the same key as the stored "A" with "B_C" row, so it is refused
        // with a saveError whose reason mentions "B_C".
        clash = RecordKeys::checkTemplateRow(templateRow("A_B", "C"), t);
        sameRow = RecordKeys::checkTemplateRow(templateRow("A", "B_C"), t);
        fresh = RecordKeys::checkTemplateRow(templateRow("A", "D"), t);
    }));
    ASSERT_TRUE(clash);
    EXPECT_EQ(clash->code(), DatabaseError::Code::saveError);
    EXPECT_TRUE(clash->reason().contains(QLatin1String("B_C"))) << clash->reason().toStdString();
    EXPECT_FALSE(sameRow); // editing a row under its own title goes on working
    EXPECT_FALSE(fresh);

    PeloraFormTemplate untitled;
    untitled.templateName = QStringLiteral("C");
    // A row without a title has no key at all, which is also a saveError; this overload takes the
    // database instead of a transaction.
    const auto missing = RecordKeys::checkTemplateRow(untitled, *db);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->code(), DatabaseError::Code::saveError);
}

TEST_F(RecordKeysStoredTest, AFreshFormIdAlreadyStoredGetsANumberedSuffix)
{
    const QString ts = QStringLiteral("05Mar2024_142233");
    // With nothing stored, the base id is used as it stands.
    EXPECT_EQ(RecordKeys::newFormId(QStringLiteral("Visit"), ts, *db), QStringLiteral("Visit_05Mar2024_142233"));

    ASSERT_FALSE(db->write([&](WriteTransaction &t) {
        t.add(form("Visit_05Mar2024_142233", {"Name"}));
        t.add(form("PeloraForm_05Mar2024_142233", {}));
    }));
    EXPECT_EQ(RecordKeys::newFormId(QStringLiteral("Visit"), ts, *db), QStringLiteral("Visit_05Mar2024_142233_2"));
    EXPECT_EQ(RecordKeys::newFormId(std::nullopt, ts, *db), QStringLiteral("PeloraForm_05Mar2024_142233_2"));
    // Only a stored id with the same base counts: "Other" shares the timestamp but not the base.
    EXPECT_EQ(RecordKeys::newFormId(QStringLiteral("Other"), ts, *db), QStringLiteral("Other_05Mar2024_142233"));

    // "_2" is taken by a stored form, and "_3" by the rows of one titled "3_x",
    // whose keys a form "…_3" would share.
    ASSERT_FALSE(db->write([&](WriteTransaction &t) {
        t.add(form("Visit_05Mar2024_142233_2", {}));
        t.add(form("Visit_05Mar2024_142233", {"Name", "3_x"}));
    }));
    std::optional<QString> insideTransaction;
    // Traced: "_2" is a stored form id and "_3" is the prefix of a stored row key, so "_4" is the
    // first free suffix; the transaction overload sees forms committed by earlier writes.
    ASSERT_FALSE(db->write([&](WriteTransaction &t) { insideTransaction = RecordKeys::newFormId(QStringLiteral("Visit"), ts, t); }));
    EXPECT_EQ(insideTransaction, QStringLiteral("Visit_05Mar2024_142233_4"));
}

} // namespace
