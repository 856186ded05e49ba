/*
 * Tests the list-level form store: listing forms with their fill counts, renaming, copying under a
 * new timestamped id, deleting, and counting forms per template. Each test seeds the database
 * through the fixture's store helper, calls one PeloraFormListLocalStore method with the fixture's
 * db, and then reads records back to check what changed and what stayed. A FormTimestamp override
 * held for the whole test pins the clock, so ids built from the current time are fixed strings.
 * Calls with a null database are checked to return no result or the no-database error, and to
 * leave stored records untouched.
 */
#include "FormTimestamp.h"
#include "PeloraFormListLocalStore.h"
#include "StoreTestSupport.h"

#include <functional>

namespace {

using namespace storetest;

// Fixed instant fed to the clock override; every copy made in these tests takes its timestamp from
// it, which is why expected ids share one suffix.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 22, 33));

// Adds the store under test and a clock override to StoreTest, which supplies db and the seeding
// helpers.
class PeloraFormListLocalStoreTest : public StoreTest {
protected:
    PeloraFormListLocalStore store_;
    // Held as a member so the override lasts exactly as long as each test; the locale is fixed
    // alongside the time so generated ids compare equal to the literal strings below.
    FormTimestamp::Override clock{kNow, QLocale(QLocale::English)};
};

TEST_F(PeloraFormListLocalStoreTest, AllFormsAreNewestFirstWithTheirFillCounts)
{
    store(filledForm("A", QStringLiteral("Visit"), {{"1", "x"}, {"2", ""}}));
    store(filledForm("B", QStringLiteral("Audit"), {{"1", "x"}}));
    store(filledForm("C", std::nullopt, {}));
    // Entries come back newest stored first: C, then B, then A.
    const auto forms = store_.allForms(db);
    ASSERT_TRUE(forms);
    // Each entry reads id, name, template, row count, filled count: A has two rows but the second
    // holds an empty string, so only one counts as filled; C has no rows and no template.
    EXPECT_EQ(*forms, (QList<PeloraFormListEntry>{{"C", "C", std::nullopt, 0, 0},
                                                  {"B", "B", "Audit", 1, 1},
                                                  {"A", "A", "Visit", 2, 1}}));
    // A null database gives no list at all rather than an empty one.
    EXPECT_FALSE(store_.allForms(nullptr));
}

TEST_F(PeloraFormListLocalStoreTest, RenameSetsTheNameAndTheFirstFormNameRow)
{
    // A has a row titled "Form name" and a later row whose value is that same text; only the row
    // with that title is expected to take the new name.
    store(filledForm("A", QStringLiteral("Visit"), {{"Site", "Dock"}, {"Form name", "A"}, {"Notes", "Form name"}}));
    store(filledForm("B", QStringLiteral("Visit"), {{"Site", "Dock"}}));

    // rename returns an optional error, so a false result means success.
    ASSERT_FALSE(store_.rename(QStringLiteral("A"), QStringLiteral("Harbour check"), db));
    const auto a = db->object<PeloraFormEntity>(QStringLiteral("A"));
    EXPECT_EQ(a->formName, QStringLiteral("Harbour check"));
    // The id does not follow the display name.
    EXPECT_EQ(a->formId, QStringLiteral("A"));
    // Rows are checked by position: Site keeps its value, the Form name row now holds the new
    // name, and Notes, whose value only looks like the title, is untouched.
    EXPECT_EQ(a->rowEntities[0].checkedInValue, QStringLiteral("Dock"));
    EXPECT_EQ(a->rowEntities[1].checkedInValue, QStringLiteral("Harbour check"));
    EXPECT_EQ(a->rowEntities[2].checkedInValue, QStringLiteral("Form name"));

    // Without a "Form name" row only the name changes; an unknown id changes nothing.
    PeloraFormEntity b = *db->object<PeloraFormEntity>(QStringLiteral("B"));
    ASSERT_FALSE(store_.rename(QStringLiteral("B"), QStringLiteral("Second"), db));
    // Expected state is the earlier snapshot with only formName changed, so any other difference
    // in B fails the comparison.
    b.formName = QStringLiteral("Second");
    EXPECT_EQ(db->object<PeloraFormEntity>(QStringLiteral("B")), b);
    // Renaming an id with no record still reports success; the record count shows nothing was
    // created.
    ASSERT_FALSE(store_.rename(QStringLiteral("Z"), QStringLiteral("Nobody"), db));
    EXPECT_EQ(countOf(PeloraFormEntity()), 2);
}

TEST_F(PeloraFormListLocalStoreTest, ANameThatCannotNameAFileIsRefusedAndNothingIsWritten)
{
    const PeloraFormEntity form = filledForm("A", QStringLiteral("Visit"), {{"Form name", "A"}});
    store(form);
    // Each of these is refused: a path separator of either kind, a parent-directory step, an empty
    // or null string, the dot names, and an embedded NUL character.
    const QString refused[] = {QStringLiteral("a/b"),
                               QStringLiteral("../up"),
                               QStringLiteral("a\\b"),
                               QString(),
                               QStringLiteral("."),
                               QStringLiteral(".."),
                               QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")};
    for (const QString &name : refused) {
        const std::optional<DatabaseError> error = store_.rename(QStringLiteral("A"), name, db);
        ASSERT_TRUE(error) << name.toStdString();
        EXPECT_EQ(error->code(), DatabaseError::Code::invalidName) << name.toStdString();
        // The error carries a readable reason as well as its code.
        EXPECT_FALSE(error->reason().isEmpty());
        // Told before the database is asked for.
        EXPECT_EQ(store_.rename(QStringLiteral("A"), name, nullptr), error) << name.toStdString();
    }
    // After every refused attempt the stored form, its Form name row included, is unchanged.
    EXPECT_EQ(db->object<PeloraFormEntity>(QStringLiteral("A")), form);
}

TEST_F(PeloraFormListLocalStoreTest, ACopyGetsANewIdAndKeysItsRowsByTheirTitles)
{
    // The source's display name differs from its id, so the checks can show the copy does not keep
    // it.
    PeloraFormEntity source =
        filledForm("Visit_01Jan2024_090000", QStringLiteral("Visit"),
                   {{"First_Name", "Ann"}, {"Last_Name", "Berg"}, {"Photo", "Image added"}, {"Note", std::nullopt}});
    source.formName = QStringLiteral("Harbour check");
    // An image on the Photo row's template copy checks that attachments travel with the copied
    // row.
    source.rowEntities[2].rowTemplate->imageAttachments = {QByteArray("jpeg")};
    store(source);

    ASSERT_FALSE(store_.copy(QStringLiteral("Visit_01Jan2024_090000"), db));
    // Id expected from the pinned clock: the template name, an underscore, then the timestamp.
    const QString id = QStringLiteral("Visit_05Mar2024_142233");
    const auto copy = db->object<PeloraFormEntity>(id);
    ASSERT_TRUE(copy);
    // A copy is named by its new id, not by the source's display name.
    EXPECT_EQ(copy->formName, id);
    EXPECT_EQ(copy->template_, QStringLiteral("Visit"));
    // Row keys are the new id joined to each row's title, in source order; the First_Name row, for
    // example, gets id + "_First_Name".
    EXPECT_EQ(keysOf(copy->rowEntities), (QStringList{id + "_First_Name", id + "_Last_Name", id + "_Photo", id + "_Note"}));
    for (qsizetype i = 0; i < copy->rowEntities.size(); ++i) {
        const PeloraFormRowEntity &row = copy->rowEntities[i];
        // Each row's template copy is rekeyed to the row's own key.
        EXPECT_EQ(row.rowTemplate->primaryId, row.primaryId);
        EXPECT_EQ(row.checkedInValue, source.rowEntities[i].checkedInValue);
        // Apart from the key, the template copy matches the source's field for field, attachments
        // included.
        PeloraFormTemplate expected = *source.rowEntities[i].rowTemplate;
        expected.primaryId = row.primaryId;
        EXPECT_EQ(row.rowTemplate, expected);
    }
    // The source form is left exactly as it was stored.
    EXPECT_EQ(db->object<PeloraFormEntity>(QStringLiteral("Visit_01Jan2024_090000")), source);
}

TEST_F(PeloraFormListLocalStoreTest, UntitledRowsOfACopyKeepTheirOwnKeysUnderTheNewId)
{
    // Two untitled rows whose keys end alike, and one keyed apart from its form.
    PeloraFormEntity source = filledForm("V_1", QStringLiteral("Visit"), {{"A_B", "1"}, {"C_B", "2"}, {"Z", "3"}});
    // Two keys under the source id with matching last segments, and one under an unrelated prefix.
    const QString keys[] = {QStringLiteral("V_1_A_B"), QStringLiteral("V_1_C_B"), QStringLiteral("Other_X_Y")};
    for (qsizetype i = 0; i < source.rowEntities.size(); ++i) {
        PeloraFormRowEntity &row = source.rowEntities[i];
        row.primaryId = keys[i];
        row.rowTemplate->primaryId = keys[i];
        // With titles removed, the copy must derive row keys from the old keys instead of from
        // titles.
        row.rowTemplate->title.reset();
    }
    store(source);

    ASSERT_FALSE(store_.copy(QStringLiteral("V_1"), db));
    const QString id = QStringLiteral("Visit_05Mar2024_142233");
    const auto copy = db->object<PeloraFormEntity>(id);
    ASSERT_TRUE(copy);
    // The expected keys show the rule: a key starting with the source id and an underscore keeps
    // its remainder (V_1_A_B gives A_B), while a key under another prefix keeps only its last
    // segment (Other_X_Y gives Y).
    EXPECT_EQ(keysOf(copy->rowEntities), (QStringList{id + "_A_B", id + "_C_B", id + "_Y"}));
    QStringList values;
    for (const PeloraFormRowEntity &row : copy->rowEntities) {
        EXPECT_EQ(row.rowTemplate->primaryId, row.primaryId);
        values << row.checkedInValue.value_or(QString());
    }
    EXPECT_EQ(values, (QStringList{"1", "2", "3"}));
    // Three source rows plus three copies: no copy overwrote another, although two untitled keys
    // end alike.
    EXPECT_EQ(countOf(PeloraFormRowEntity()), 6);
    EXPECT_EQ(db->object<PeloraFormEntity>(QStringLiteral("V_1")), source);
}

TEST_F(PeloraFormListLocalStoreTest, CopiesInOneSecondGetTheirOwnIdsAndFormsWithoutTemplateArePeloraForms)
{
    // Visit_1 has a template and Loose has none; copying Visit_1 twice within the same pinned
    // second must still give two ids.
    store(filledForm("Visit_1", QStringLiteral("Visit"), {{"Name", "Ann"}}));
    store(filledForm("Loose", std::nullopt, {{"Name", "Bob"}}));
    ASSERT_FALSE(store_.copy(QStringLiteral("Visit_1"), db));
    ASSERT_FALSE(store_.copy(QStringLiteral("Visit_1"), db));
    ASSERT_FALSE(store_.copy(QStringLiteral("Loose"), db));
    ASSERT_FALSE(store_.copy(QStringLiteral("Unknown"), db));

    // The second copy in one second gets a _2 suffix, the form without a template is copied under
    // the PeloraForm prefix, and the unknown id added nothing.
    EXPECT_EQ(keysOf(*db->objects<PeloraFormEntity>()),
              (QStringList{"Visit_1", "Loose", "Visit_05Mar2024_142233", "Visit_05Mar2024_142233_2",
                           "PeloraForm_05Mar2024_142233"}));
    EXPECT_EQ(db->object<PeloraFormEntity>(QStringLiteral("PeloraForm_05Mar2024_142233"))->template_, std::nullopt);
    // Two source rows plus one for each of the three successful copies: 2 + 3 = 5.
    EXPECT_EQ(countOf(PeloraFormRowEntity()), 5);
    // The static timestamp reads the overridden clock in the same format as the id suffix.
    EXPECT_EQ(PeloraFormListLocalStore::timestamp(), QStringLiteral("05Mar2024_142233"));
}

TEST_F(PeloraFormListLocalStoreTest, DeleteRemovesTheFormWithItsRowsAndCopies)
{
    // A template row is stored alongside the forms to show that deleting a form leaves it.
    store({templateRow("Name", "Visit")});
    store(filledForm("A", QStringLiteral("Visit"), {{"Name", "Ann"}}));
    store(filledForm("B", QStringLiteral("Visit"), {{"Name", "Bob"}}));
    ASSERT_FALSE(store_.remove(QStringLiteral("A"), db));
    EXPECT_EQ(keysOf(*db->objects<PeloraFormEntity>()), QStringList{"B"});
    // Only the template row and B's key remain; nothing keyed under A is left.
    EXPECT_EQ(storedKeys(), (QStringList{"PeloraTemplate_Name_Visit", "B_Name"}));
}

TEST_F(PeloraFormListLocalStoreTest, WithoutADatabaseRenameCopyAndDeleteFailAndChangeNothing)
{
    const PeloraFormEntity form = filledForm("A", QStringLiteral("Visit"), {{"Form name", "A"}});
    store(form);
    // Each write is wrapped in a lambda so the same no-database check runs over all three.
    const std::pair<const char *, std::function<std::optional<DatabaseError>()>> writes[] = {
        {"rename", [&] { return store_.rename(QStringLiteral("A"), QStringLiteral("Renamed"), nullptr); }},
        {"copy", [&] { return store_.copy(QStringLiteral("A"), nullptr); }},
        {"remove", [&] { return store_.remove(QStringLiteral("A"), nullptr); }},
    };
    // Every write with a null database returns exactly the no-database error.
    for (const auto &[name, write] : writes)
        EXPECT_EQ(write(), DatabaseError::noDatabase()) << name;
    // The single stored form is still the only one, and it is unchanged.
    EXPECT_EQ(*db->objects<PeloraFormEntity>(), QList<PeloraFormEntity>{form});
}

TEST_F(PeloraFormListLocalStoreTest, WholeFormsOfOneTemplateAndCountsPerTemplate)
{
    store(filledForm("A", QStringLiteral("Visit"), {{"Name", "Ann"}}));
    // A template named "Visit copy" checks that matching uses the whole name, not a prefix.
    store(filledForm("B", QStringLiteral("Visit copy"), {{"Name", "Bob"}}));
    store(filledForm("C", QStringLiteral("Visit"), {{"Name", "Cy"}}));
    store(filledForm("D", std::nullopt, {}));

    const auto visits = store_.forms(QStringLiteral("Visit"), db);
    ASSERT_TRUE(visits);
    // Only Visit forms, newest first; the last entry is the whole form A with its rows, not just
    // its id.
    EXPECT_EQ(keysOf(*visits), (QStringList{"C", "A"}));
    EXPECT_EQ(visits->last(), filledForm("A", QStringLiteral("Visit"), {{"Name", "Ann"}}));
    // An absent template selects the forms stored without one.
    EXPECT_EQ(keysOf(*store_.forms(std::nullopt, db)), QStringList{"D"});

    const auto counts = store_.formCounts(db);
    ASSERT_TRUE(counts);
    // total counts every form, D included, while perTemplate holds only the two named templates.
    EXPECT_EQ(counts->total, 4);
    EXPECT_EQ(counts->perTemplate.size(), 2);
    EXPECT_EQ(counts->count(QStringLiteral("Visit")), 2);
    EXPECT_EQ(counts->count(QStringLiteral("Visit copy")), 1);
    // Template lookups are case-sensitive, and an unknown name counts zero.
    EXPECT_EQ(counts->count(QStringLiteral("visit")), 0);
    EXPECT_FALSE(store_.formCounts(nullptr));
}

} // namespace
