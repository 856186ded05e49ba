#include "PeloraFormEntityLocalStore.h"
#include "PeloraFormLocalStore.h"
#include "StoreTestSupport.h"

namespace {

using namespace storetest;

class PeloraFormLocalStoreTest : public StoreTest {
protected:
    PeloraFormLocalStore store_;
};

TEST_F(PeloraFormLocalStoreTest, TemplateRowsAreTemplateRowsOnlyInInsertionOrder)
{
    const auto none = store_.templateRows(db);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());

    store({templateRow("Name", "Visit"), templateRow("Site", "Audit")});
    store(filledForm("Visit_05Mar2024_142233", QStringLiteral("Visit"), {{"Name", "Ann"}}));
    store({templateRow("Date", "Visit", "Date picker")});

    const auto rows = store_.templateRows(db);
    ASSERT_TRUE(rows);
    EXPECT_EQ(keysOf(*rows),
              (QStringList{"PeloraTemplate_Name_Visit", "PeloraTemplate_Site_Audit", "PeloraTemplate_Date_Visit"}));
    EXPECT_EQ(rows->last(), templateRow("Date", "Visit", "Date picker"));
}

TEST_F(PeloraFormLocalStoreTest, ResavingAFormReplacesItInPlaceAndDropsTheRowsItNoLongerHas)
{
    const QString id = QStringLiteral("Visit_05Mar2024_142233");
    store(filledForm("Other_01Jan2024_000000", QStringLiteral("Other"), {{"Name", "Bob"}}));
    ASSERT_FALSE(store_.save(filledForm(id, QStringLiteral("Visit"), {{"Name", "Ann"}, {"Age", "40"}, {"Town", "Oslo"}}), db));
    store(filledForm("Last_01Jan2024_000000", std::nullopt, {}));

    // The template's "Age" row was renamed "Years": the form is saved again with it.
    const PeloraFormEntity resaved = filledForm(id, QStringLiteral("Visit"), {{"Name", "Ann B."}, {"Years", "41"}});
    ASSERT_FALSE(store_.save(resaved, db));

    EXPECT_EQ(PeloraFormEntityLocalStore().fetch(id, db), resaved);
    EXPECT_FALSE(db->contains<PeloraFormRowEntity>(RecordKeys::rowKey(id, "Age")));
    EXPECT_FALSE(db->contains<PeloraFormTemplate>(RecordKeys::rowKey(id, "Age")));
    EXPECT_FALSE(db->contains<PeloraFormRowEntity>(RecordKeys::rowKey(id, "Town")));
    EXPECT_EQ(countOf(PeloraFormRowEntity()), 3);
    EXPECT_EQ(countOf(PeloraFormTemplate()), 3);
    // Replaced in place: the form keeps its position among the others.
    EXPECT_EQ(keysOf(*db->objects<PeloraFormEntity>()),
              (QStringList{"Other_01Jan2024_000000", id, "Last_01Jan2024_000000"}));
}

TEST_F(PeloraFormLocalStoreTest, DeletingAFormRemovesItsRowsAndCopiesAndNothingElse)
{
    store({templateRow("Name", "Visit")});
    store(filledForm("Visit_1", QStringLiteral("Visit"), {{"Name", "Ann"}, {"Age", "40"}}));
    store(filledForm("Visit_2", QStringLiteral("Visit"), {{"Name", "Bob"}}));

    ASSERT_FALSE(store_.remove(QStringLiteral("Unknown"), db));
    EXPECT_EQ(countOf(PeloraFormRowEntity()), 3);

    ASSERT_FALSE(store_.remove(QStringLiteral("Visit_1"), db));
    EXPECT_EQ(keysOf(*db->objects<PeloraFormEntity>()), QStringList{"Visit_2"});
    EXPECT_EQ(keysOf(*db->objects<PeloraFormRowEntity>()), QStringList{"Visit_2_Name"});
    EXPECT_EQ(storedKeys(), (QStringList{"PeloraTemplate_Name_Visit", "Visit_2_Name"}));
}

TEST_F(PeloraFormLocalStoreTest, DeletingAFormLeavesTheUntitledRowOtherFormsShare)
{
    // A row without a title has no key, so every form's untitled row is the one
    // keyless record (and its copy): deleting one form must not take it from the others.
    auto untitled = [](const QString &formId, const QString &value) {
        PeloraFormEntity form = filledForm(formId, QStringLiteral("Visit"), {{"Name", value}});
        PeloraFormRowEntity row;
        row.checkedInValue = value;
        row.rowTemplate = PeloraFormTemplate();
        row.rowTemplate->inputType = QStringLiteral("Text box");
        form.rowEntities.append(row);
        return form;
    };
    ASSERT_FALSE(store_.save(untitled("Visit_1", "Ann"), db));
    ASSERT_FALSE(store_.save(untitled("Visit_2", "Bob"), db));
    const PeloraFormEntity second = *PeloraFormEntityLocalStore().fetch(QStringLiteral("Visit_2"), db);
    ASSERT_EQ(second.rowEntities.size(), 2);

    ASSERT_FALSE(store_.remove(QStringLiteral("Visit_1"), db));
    EXPECT_EQ(PeloraFormEntityLocalStore().fetch(QStringLiteral("Visit_2"), db), second);
    EXPECT_EQ(keysOf(*db->objects<PeloraFormRowEntity>()), (QStringList{"<absent>", "Visit_2_Name"}));
    EXPECT_EQ(storedKeys(), (QStringList{"<absent>", "Visit_2_Name"}));
}

TEST_F(PeloraFormLocalStoreTest, ADeleteThatFailsPartWayLeavesTheWholeFormStored)
{
    const PeloraFormEntity form = filledForm("Visit_1", QStringLiteral("Visit"), {{"A", "1"}, {"B", "2"}, {"C", "3"}});
    store(form);
    failOn("DELETE", "PeloraFormRowEntity", "primaryId", "Visit_1_B");

    const auto error = store_.remove(QStringLiteral("Visit_1"), db);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), DatabaseError::Code::writeFailed);
    EXPECT_EQ(PeloraFormEntityLocalStore().fetch(QStringLiteral("Visit_1"), db), form);
    EXPECT_EQ(countOf(PeloraFormTemplate()), 3);
}

TEST_F(PeloraFormLocalStoreTest, AResaveWhoseOrphanDeleteFailsLeavesTheFormAsItWas)
{
    const PeloraFormEntity form = filledForm("Visit_1", QStringLiteral("Visit"), {{"A", "1"}, {"B", "2"}, {"C", "3"}});
    const PeloraFormEntity resaved = filledForm("Visit_1", QStringLiteral("Visit"), {{"A", "changed"}, {"D", "4"}});
    // The last orphan's row, or its copy, cannot go: the first orphan is gone by then.
    for (const char *table : {"PeloraFormRowEntity", "PeloraFormTemplate"}) {
        SCOPED_TRACE(table);
        store(form);
        failOn("DELETE", table, "primaryId", "Visit_1_C");

        const auto error = store_.save(resaved, db);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), DatabaseError::Code::writeFailed);
        EXPECT_EQ(PeloraFormEntityLocalStore().fetch(QStringLiteral("Visit_1"), db), form);
        EXPECT_EQ(keysOf(*db->objects<PeloraFormRowEntity>()), (QStringList{"Visit_1_A", "Visit_1_B", "Visit_1_C"}));
        EXPECT_EQ(storedKeys(), (QStringList{"Visit_1_A", "Visit_1_B", "Visit_1_C"}));
        rawSql(QStringLiteral("DROP TRIGGER refuse"));
    }
}

TEST_F(PeloraFormLocalStoreTest, AllFormsListsEveryFormOldestFirstWithHowFarItIsFilled)
{
    store(filledForm("A", QStringLiteral("Visit"), {{"1", "x"}, {"2", "y"}, {"3", "z"}, {"4", ""}}));
    store(filledForm("B", std::nullopt, {}));
    store(filledForm("C", QStringLiteral("Audit"), {{"1", std::nullopt}, {"2", " "}}));

    const auto forms = store_.allForms(db);
    ASSERT_TRUE(forms);
    ASSERT_EQ(forms->size(), 3);
    EXPECT_EQ(forms->at(0), (PeloraFormListEntry{"A", "A", "Visit", 4, 3}));
    EXPECT_DOUBLE_EQ(forms->at(0).progress(), 0.75);
    EXPECT_EQ(forms->at(1), (PeloraFormListEntry{"B", "B", std::nullopt, 0, 0}));
    EXPECT_DOUBLE_EQ(forms->at(1).progress(), 0.0);
    // A blank is a value; an absent value counts as empty.
    EXPECT_DOUBLE_EQ(forms->at(2).progress(), 0.5);
}

TEST_F(PeloraFormLocalStoreTest, FetchReadsTheWholeFormOrNothing)
{
    PeloraFormEntity form = filledForm("Visit_1", QStringLiteral("Visit"), {{"Photo", "Image added"}});
    form.rowEntities[0].rowTemplate->imageAttachments = {QByteArray("jpeg")};
    form.formName = QStringLiteral("Site visit");
    store(form);
    EXPECT_EQ(PeloraFormEntityLocalStore().fetch(QStringLiteral("Visit_1"), db), form);
    EXPECT_FALSE(PeloraFormEntityLocalStore().fetch(QStringLiteral("Visit"), db));
}

TEST_F(PeloraFormLocalStoreTest, WithoutADatabaseReadsGiveNoneAndWritesFailChangingNothing)
{
    const PeloraFormEntity stored = filledForm("B", QStringLiteral("Visit"), {{"Name", "Bob"}});
    store(stored);
    EXPECT_FALSE(store_.templateRows(nullptr));
    EXPECT_FALSE(store_.allForms(nullptr));
    EXPECT_EQ(store_.save(filledForm("A", QStringLiteral("Visit"), {}), nullptr), DatabaseError::noDatabase());
    EXPECT_EQ(store_.remove(QStringLiteral("B"), nullptr), DatabaseError::noDatabase());
    EXPECT_FALSE(PeloraFormEntityLocalStore().fetch(QStringLiteral("A"), nullptr));
    EXPECT_EQ(keysOf(*db->objects<PeloraFormEntity>()), QStringList{"B"});
    EXPECT_EQ(PeloraFormEntityLocalStore().fetch(QStringLiteral("B"), db), stored);
}

} // namespace
