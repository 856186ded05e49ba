/*
 * Tests the form store's reads, saves and deletes against a database seeded through the fixture's
 * helpers. The reads list template rows, or every form with its fill counts. save replaces a form
 * in place and drops rows it no longer has, saveNew assigns a timestamped id and row keys and
 * writes them back into the caller's form, and remove deletes a form's rows with their template
 * copies. Failure cases make one delete fail and check that the whole operation is undone, that
 * row keys outside the form's own prefix are refused before anything is written, and that a null
 * database changes nothing.
 */
#include "PeloraFormLocalStore.h"
#include "PeloraFormEntityLocalStore.h"
#include "StoreTestSupport.h"

#include <barrier>
#include <thread>

namespace {

using namespace storetest;

class PeloraFormLocalStoreTest : public StoreTest {
protected:
    // Stateless store under test; each call names its database explicitly, and one thread test
    // calls it with no database argument.
    PeloraFormLocalStore store_;
};

TEST_F(PeloraFormLocalStoreTest, TemplateRowsAreTemplateRowsOnlyInInsertionOrder)
{
    // An empty database gives an empty list, not a missing result.
    const auto none = store_.templateRows(db);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());

    // Template rows are keyed from their title and template name, so Name and Visit give
    // PeloraTemplate_Name_Visit, as the expected keys show.
    store({templateRow("Name", "Visit"), templateRow("Site", "Audit")});
    // A filled form stored between the template rows checks that its row copies are not listed as
    // template rows.
    store(filledForm("Visit_05Mar2024_142233", QStringLiteral("Visit"), {{"Name", "Ann"}}));
    store({templateRow("Date", "Visit", "Date picker")});

    const auto rows = store_.templateRows(db);
    ASSERT_TRUE(rows);
    // The order is insertion order, not grouped by template or title.
    EXPECT_EQ(keysOf(*rows),
              (QStringList{"PeloraTemplate_Name_Visit", "PeloraTemplate_Site_Audit", "PeloraTemplate_Date_Visit"}));
    // The last row comes back whole, input type included.
    EXPECT_EQ(rows->last(), templateRow("Date", "Visit", "Date picker"));
}

TEST_F(PeloraFormLocalStoreTest, ResavingAFormReplacesItInPlaceAndDropsTheRowsItNoLongerHas)
{
    const QString id = QStringLiteral("Visit_05Mar2024_142233");
    // Forms stored before and after the re-saved one show that it keeps its position.
    store(filledForm("Other_01Jan2024_000000", QStringLiteral("Other"), {{"Name", "Bob"}}));
    ASSERT_FALSE(
        store_.save(filledForm(id, QStringLiteral("Visit"), {{"Name", "Ann"}, {"Age", "40"}, {"Town", "Oslo"}}), db));
    store(filledForm("Last_01Jan2024_000000", std::nullopt, {}));

    // The template's "Age" row was renamed "Years": the form is saved again with it.
    const PeloraFormEntity resaved = filledForm(id, QStringLiteral("Visit"), {{"Name", "Ann B."}, {"Years", "41"}});
    // save returns nullopt on success.
    ASSERT_FALSE(store_.save(resaved, db));

    // The form reads back with only the Name and Years rows of the re-save.
    EXPECT_EQ(PeloraFormEntityLocalStore().fetch(id, db), resaved);
    // Keys come from RecordKeys::rowKey; the dropped Age row is gone both from the row table and
    // from the template-copy table, and so is Town.
    EXPECT_FALSE(db->contains<PeloraFormRowEntity>(RecordKeys::rowKey(id, "Age")));
    EXPECT_FALSE(db->contains<PeloraFormTemplate>(RecordKeys::rowKey(id, "Age")));
    EXPECT_FALSE(db->contains<PeloraFormRowEntity>(RecordKeys::rowKey(id, "Town")));
    // One row for Other plus two for the re-saved form gives 3, with one template copy each.
    EXPECT_EQ(countOf(PeloraFormRowEntity()), 3);
    EXPECT_EQ(countOf(PeloraFormTemplate()), 3);
    // Replaced in place: the form keeps its position among the others.
    EXPECT_EQ(keysOf(*db->objects<PeloraFormEntity>()),
              (QStringList{"Other_01Jan2024_000000", id, "Last_01Jan2024_000000"}));
}

TEST_F(PeloraFormLocalStoreTest, DeletingAFormRemovesItsRowsAndCopiesAndNothingElse)
{
    // A template row that the delete must leave alone.
    store({templateRow("Name", "Visit")});
    store(filledForm("Visit_1", QStringLiteral("Visit"), {{"Name", "Ann"}, {"Age", "40"}}));
    store(filledForm("Visit_2", QStringLiteral("Visit"), {{"Name", "Bob"}}));

    // Removing an unknown id succeeds and deletes nothing: all three rows remain.
    ASSERT_FALSE(store_.remove(QStringLiteral("Unknown"), db));
    EXPECT_EQ(countOf(PeloraFormRowEntity()), 3);

    ASSERT_FALSE(store_.remove(QStringLiteral("Visit_1"), db));
    EXPECT_EQ(keysOf(*db->objects<PeloraFormEntity>()), QStringList{"Visit_2"});
    // Visit_1's two rows are gone and Visit_2's single row remains.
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
        // The row's template copy has no title, so no key is derived for it.
        row.rowTemplate = PeloraFormTemplate();
        row.rowTemplate->inputType = QStringLiteral("Text box");
        form.rowEntities.append(row);
        return form;
    };
    ASSERT_FALSE(store_.save(untitled("Visit_1", "Ann"), db));
    ASSERT_FALSE(store_.save(untitled("Visit_2", "Bob"), db));
    // Snapshot of Visit_2 with both its rows, taken before the delete.
    const PeloraFormEntity second = *PeloraFormEntityLocalStore().fetch(QStringLiteral("Visit_2"), db);
    ASSERT_EQ(second.rowEntities.size(), 2);

    ASSERT_FALSE(store_.remove(QStringLiteral("Visit_1"), db));
    EXPECT_EQ(PeloraFormEntityLocalStore().fetch(QStringLiteral("Visit_2"), db), second);
    // The keyless record, listed as <absent>, survives the delete along with Visit_2's titled row.
    EXPECT_EQ(keysOf(*db->objects<PeloraFormRowEntity>()), (QStringList{"<absent>", "Visit_2_Name"}));
    EXPECT_EQ(storedKeys(), (QStringList{"<absent>", "Visit_2_Name"}));
}

TEST_F(PeloraFormLocalStoreTest, ADeleteThatFailsPartWayLeavesTheWholeFormStored)
{
    // Three rows, so a failure on the middle one comes after the first row may already have been
    // deleted.
    const PeloraFormEntity form = filledForm("Visit_1", QStringLiteral("Visit"), {{"A", "1"}, {"B", "2"}, {"C", "3"}});
    store(form);
    // Makes the database refuse to delete the row record keyed Visit_1_B.
    failOn("DELETE", "PeloraFormRowEntity", "primaryId", "Visit_1_B");

    const auto error = store_.remove(QStringLiteral("Visit_1"), db);
    ASSERT_TRUE(error);
    // The refused delete surfaces as a writeFailed error.
    EXPECT_EQ(error->code(), DatabaseError::Code::writeFailed);
    // The form reads back whole, so the earlier deletion of Visit_1_A must have been undone with
    // the rest.
    EXPECT_EQ(PeloraFormEntityLocalStore().fetch(QStringLiteral("Visit_1"), db), form);
    // All three template copies remain as well.
    EXPECT_EQ(countOf(PeloraFormTemplate()), 3);
}

TEST_F(PeloraFormLocalStoreTest, AResaveWhoseOrphanDeleteFailsLeavesTheFormAsItWas)
{
    const PeloraFormEntity form = filledForm("Visit_1", QStringLiteral("Visit"), {{"A", "1"}, {"B", "2"}, {"C", "3"}});
    // The re-save keeps A with a new value, adds D, and drops B and C, so C is the last orphan to
    // be deleted.
    const PeloraFormEntity resaved = filledForm("Visit_1", QStringLiteral("Visit"), {{"A", "changed"}, {"D", "4"}});
    // The last orphan's row, or its copy, cannot go: the first orphan is gone by then.
    for (const char *table : {"PeloraFormRowEntity", "PeloraFormTemplate"}) {
        SCOPED_TRACE(table);
        // Each pass seeds the form and then refuses C's delete in one of the two tables.
        store(form);
        failOn("DELETE", table, "primaryId", "Visit_1_C");

        const auto error = store_.save(resaved, db);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), DatabaseError::Code::writeFailed);
        // Everything is undone: old values, B still present, no D row.
        EXPECT_EQ(PeloraFormEntityLocalStore().fetch(QStringLiteral("Visit_1"), db), form);
        EXPECT_EQ(keysOf(*db->objects<PeloraFormRowEntity>()), (QStringList{"Visit_1_A", "Visit_1_B", "Visit_1_C"}));
        EXPECT_EQ(storedKeys(), (QStringList{"Visit_1_A", "Visit_1_B", "Visit_1_C"}));
        // Drops the refusing trigger so the next pass starts with only its own.
        rawSql(QStringLiteral("DROP TRIGGER refuse"));
    }
}

TEST_F(PeloraFormLocalStoreTest, AllFormsListsEveryFormOldestFirstWithHowFarItIsFilled)
{
    // A has four rows, three of them non-empty: 3 / 4 = 0.75.
    store(filledForm("A", QStringLiteral("Visit"), {{"1", "x"}, {"2", "y"}, {"3", "z"}, {"4", ""}}));
    store(filledForm("B", std::nullopt, {}));
    // C has one absent value and one single space; only the space counts as filled, so 1 / 2 =
    // 0.5.
    store(filledForm("C", QStringLiteral("Audit"), {{"1", std::nullopt}, {"2", " "}}));

    const auto forms = store_.allForms(db);
    ASSERT_TRUE(forms);
    ASSERT_EQ(forms->size(), 3);
    // Entries come back in stored order, oldest first.
    EXPECT_EQ(forms->at(0), (PeloraFormListEntry{"A", "A", "Visit", 4, 3}));
    EXPECT_DOUBLE_EQ(forms->at(0).progress(), 0.75);
    EXPECT_EQ(forms->at(1), (PeloraFormListEntry{"B", "B", std::nullopt, 0, 0}));
    // A form with no rows reports a progress of zero.
    EXPECT_DOUBLE_EQ(forms->at(1).progress(), 0.0);
    // A blank is a value; an absent value counts as empty.
    EXPECT_DOUBLE_EQ(forms->at(2).progress(), 0.5);
}

TEST_F(PeloraFormLocalStoreTest, FetchReadsTheWholeFormOrNothing)
{
    PeloraFormEntity form = filledForm("Visit_1", QStringLiteral("Visit"), {{"Photo", "Image added"}});
    // An image attachment and a display name that differs from the id check that both are read
    // back.
    form.rowEntities[0].rowTemplate->imageAttachments = {QByteArray("jpeg")};
    form.formName = QStringLiteral("Site visit");
    store(form);
    EXPECT_EQ(PeloraFormEntityLocalStore().fetch(QStringLiteral("Visit_1"), db), form);
    // A template name is not a form id, so fetching it finds nothing.
    EXPECT_FALSE(PeloraFormEntityLocalStore().fetch(QStringLiteral("Visit"), db));
}

// A new form as the form screen hands it over: rows with titles and values, no keys yet.
PeloraFormEntity newForm(const std::optional<QString> &templateName, const QList<std::pair<QString, QString>> &rows)
{
    // The id and row keys are left empty; saveNew is expected to fill them.
    PeloraFormEntity form;
    form.template_ = templateName;
    for (const auto &[title, value] : rows) {
        PeloraFormRowEntity row;
        row.checkedInValue = value;
        row.rowTemplate = PeloraFormTemplate();
        row.rowTemplate->title = title;
        row.rowTemplate->inputType = QStringLiteral("Text box");
        row.rowTemplate->templateName = templateName;
        form.rowEntities.append(row);
    }
    return form;
}

TEST_F(PeloraFormLocalStoreTest, NewFormsSavedInTheSameSecondAreTwoFormsWithTheirOwnRows)
{
    // The same timestamp is passed to all three saves, forcing an id clash.
    const QString second = QStringLiteral("05Mar2024_142233");
    PeloraFormEntity first = newForm(QStringLiteral("Visit"), {{"Name", "Ann"}, {"Site", "Oslo"}});
    PeloraFormEntity next = newForm(QStringLiteral("Visit"), {{"Name", "Bob"}, {"Site", "Bergen"}});
    PeloraFormEntity untemplated = newForm(std::nullopt, {{"Name", "Cid"}});
    // saveNew writes the chosen id and keys back into the form passed in; the checks below read
    // them from these variables.
    ASSERT_FALSE(store_.saveNew(first, second, db));
    ASSERT_FALSE(store_.saveNew(next, second, db));
    ASSERT_FALSE(store_.saveNew(untemplated, second, db));

    EXPECT_EQ(first.formId, QStringLiteral("Visit_05Mar2024_142233"));
    // The second form in the same second gets a _2 suffix, and a form without a template takes the
    // PeloraForm prefix.
    EXPECT_EQ(next.formId, QStringLiteral("Visit_05Mar2024_142233_2"));
    EXPECT_EQ(untemplated.formId, QStringLiteral("PeloraForm_05Mar2024_142233"));
    // A new form's display name is its id.
    EXPECT_EQ(next.formName, next.formId);
    EXPECT_EQ(keysOf(next.rowEntities),
              (QStringList{"Visit_05Mar2024_142233_2_Name", "Visit_05Mar2024_142233_2_Site"}));
    // The row's template copy takes the same key as the row.
    EXPECT_EQ(next.rowEntities[1].rowTemplate->primaryId, QStringLiteral("Visit_05Mar2024_142233_2_Site"));
    // What the call handed back is what is stored, rows and all.
    for (const PeloraFormEntity &form : {first, next, untemplated})
        EXPECT_EQ(PeloraFormEntityLocalStore().fetch(*form.formId, db), form);
    // Two rows for each Visit form and one for the untemplated form: 2 + 2 + 1 = 5.
    EXPECT_EQ(countOf(PeloraFormRowEntity()), 5);
}

TEST_F(PeloraFormLocalStoreTest, NewFormsSavedFromTwoThreadsInTheSameSecondAreTwoForms)
{
    constexpr int threadCount = 2;
    // Both threads wait at the barrier, so their saves start together with the same timestamp.
    std::barrier start(threadCount);
    PeloraFormEntity forms[threadCount];
    std::optional<DatabaseError> errors[threadCount];
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        forms[i] = newForm(QStringLiteral("Visit"), {{"Name", QString::number(i)}, {"Site", QString::number(i)}});
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            // Each thread uses its own store and no explicit database, then closes its thread's
            // connections before it exits.
            errors[i] = PeloraFormLocalStore().saveNew(forms[i], QStringLiteral("05Mar2024_142233"));
            ObjectDatabase::closeThreadConnections();
        });
    }
    for (auto &t : threads)
        t.join();
    ASSERT_FALSE(errors[0]);
    ASSERT_FALSE(errors[1]);
    // Concurrent saves within one second must still choose different ids.
    EXPECT_NE(forms[0].formId, forms[1].formId);
    for (const PeloraFormEntity &form : forms) {
        const auto stored = PeloraFormEntityLocalStore().fetch(*form.formId, db);
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, form);
    }
    EXPECT_EQ(countOf(PeloraFormEntity()), 2);
    // Two rows per form.
    EXPECT_EQ(countOf(PeloraFormRowEntity()), 4);
}

TEST_F(PeloraFormLocalStoreTest, ARowKeyThatIsNotTheFormsOwnIsRefusedAndNothingIsWritten)
{
    const PeloraFormTemplate templateName = templateRow("Name", "Visit");
    store({templateName});
    const PeloraFormEntity other = filledForm("Other_1", QStringLiteral("Other"), {{"Name", "Bob"}});
    store(other);
    const PeloraFormEntity before = filledForm("Visit_1", QStringLiteral("Visit"), {{"Name", "Ann"}});
    store(before);

    // Each case puts one bad key on the first row: a template-prefixed key, or a key under another
    // form's id, on either the row or its copy.
    const struct {
        const char *what;
        QString rowKey;
        QString copyKey;
    } cases[] = {
        {"a copy under a template row's key", "Visit_1_Name", "PeloraTemplate_Name_Visit"},
        {"a row under the template prefix", "PeloraTemplate_Name_Visit", "Visit_1_Name"},
        {"a copy under another form's key", "Visit_1_Name", "Other_1_Name"},
        {"a row under another form's key", "Other_1_Name", "Visit_1_Name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The form also changes a value and adds a row, so any partial write would show in the
        // checks below.
        PeloraFormEntity form = filledForm("Visit_1", QStringLiteral("Visit"), {{"Name", "changed"}, {"Age", "40"}});
        form.rowEntities[0].primaryId = c.rowKey;
        form.rowEntities[0].rowTemplate->primaryId = c.copyKey;
        const auto error = store_.save(form, db);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), DatabaseError::Code::invalidRowKey);
        EXPECT_FALSE(error->reason().isEmpty());
        // The template row, the other form and Visit_1 are all untouched, and no row was added.
        EXPECT_EQ(db->object<PeloraFormTemplate>(templateName.primaryId), templateName);
        EXPECT_EQ(PeloraFormEntityLocalStore().fetch(QStringLiteral("Other_1"), db), other);
        EXPECT_EQ(PeloraFormEntityLocalStore().fetch(QStringLiteral("Visit_1"), db), before);
        EXPECT_EQ(countOf(PeloraFormRowEntity()), 2);
    }

    // A template whose name has the prefix (made before names were checked)
    // would give its new forms such keys: refused too.
    PeloraFormEntity prefixed = newForm(QStringLiteral("PeloraTemplateX"), {{"Name", "Ann"}});
    const auto error = store_.saveNew(prefixed, QStringLiteral("05Mar2024_142233"), db);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), DatabaseError::Code::invalidRowKey);
    // A refused new form is given no id.
    EXPECT_FALSE(prefixed.formId);
    // Still only the two forms stored before.
    EXPECT_EQ(countOf(PeloraFormEntity()), 2);
}

TEST_F(PeloraFormLocalStoreTest, DeletingAFormStoredWithATemplateRowAsItsCopyLeavesTheTemplateRow)
{
    // Written past the store, as a form saved before keys were checked.
    const PeloraFormTemplate templateName = templateRow("Name", "Visit");
    PeloraFormEntity form = filledForm("Visit_1", QStringLiteral("Visit"), {{"Name", "Ann"}, {"Age", "40"}});
    // The first row's copy is the template row itself, key included.
    form.rowEntities[0].rowTemplate = templateName;
    store(form);

    ASSERT_FALSE(store_.remove(QStringLiteral("Visit_1"), db));
    EXPECT_EQ(countOf(PeloraFormEntity()), 0);
    // The template row survives, though the form pointing at it was deleted.
    EXPECT_EQ(storedKeys(), QStringList{"PeloraTemplate_Name_Visit"});
}

TEST_F(PeloraFormLocalStoreTest, WithoutADatabaseReadsGiveNoneAndWritesFailChangingNothing)
{
    const PeloraFormEntity stored = filledForm("B", QStringLiteral("Visit"), {{"Name", "Bob"}});
    store(stored);
    // With a null database the reads give no result and the writes return the no-database error.
    EXPECT_FALSE(store_.templateRows(nullptr));
    EXPECT_FALSE(store_.allForms(nullptr));
    EXPECT_EQ(store_.save(filledForm("A", QStringLiteral("Visit"), {}), nullptr), DatabaseError::noDatabase());
    EXPECT_EQ(store_.remove(QStringLiteral("B"), nullptr), DatabaseError::noDatabase());
    EXPECT_FALSE(PeloraFormEntityLocalStore().fetch(QStringLiteral("A"), nullptr));
    // The store is unchanged: A was not added and B was not removed.
    EXPECT_EQ(keysOf(*db->objects<PeloraFormEntity>()), QStringList{"B"});
    EXPECT_EQ(PeloraFormEntityLocalStore().fetch(QStringLiteral("B"), db), stored);
}

} // namespace
