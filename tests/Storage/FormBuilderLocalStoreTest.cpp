/*
 * Pins FormBuilderLocalStore's rules for template rows over the StoreTest database: keys like
 * PeloraTemplate_<title>_<template>, refusals that name a code and a reason and leave the stored
 * rows as they were, deletes that spare filled-form copies, and an order kept in each row's
 * position. The helpers read back what was written: everything() in storing order with places
 * stripped, orderedKeys() in the builder's order, places() by key. Rows are stored directly with
 * store() or through the store under test.
 */
#include "FormBuilderLocalStore.h"
#include "StoreTestSupport.h"

#include <QMap>

#include <functional>

namespace {

using namespace storetest;

class FormBuilderLocalStoreTest : public StoreTest {
protected:
    // A row as the builder screen hands it in: a value, no key for a new row.
    static PeloraFormTemplate newRow(const std::optional<QString> &title, const std::optional<QString> &templateName)
    {
        // templateRow needs strings, so a missing title or name is set again afterwards to stay
        // missing; the key is dropped because a new row from the builder has none.
        PeloraFormTemplate row = templateRow(title.value_or(QString()), templateName.value_or(QString()));
        row.title = title;
        row.templateName = templateName;
        row.primaryId.reset();
        return row;
    }
    // Every row stored, in storing order, without the places the store keeps.
    QList<PeloraFormTemplate> everything() const { return withoutPlaces(*db->objects<PeloraFormTemplate>()); }
    // The template rows in their order, as the builder reads them.
    QStringList orderedKeys() const { return keysOf(*store_.fetchAll(db)); }
    // Each template row's place, by key.
    QMap<QString, QString> places() const
    {
        QMap<QString, QString> found;
        const QList<PeloraFormTemplate> rows = *store_.fetchAll(db);
        for (const PeloraFormTemplate &row : rows)
            found.insert(row.primaryId.value_or(QString()), row.position.value_or(QStringLiteral("<none>")));
        return found;
    }

    FormBuilderLocalStore store_;
};

TEST_F(FormBuilderLocalStoreTest, SaveKeysTheRowAndAnEditUnderTheSameTitleUpdatesItInPlace)
{
    ASSERT_FALSE(store_.save(newRow("Name", "Visit"), db));
    ASSERT_FALSE(store_.save(newRow("Date", "Visit"), db));
    EXPECT_EQ(storedKeys(), (QStringList{"PeloraTemplate_Name_Visit", "PeloraTemplate_Date_Visit"}));

    // The fetched row carries its key, so save treats it as an edit in place.
    PeloraFormTemplate edited = *store_.fetch(db, QStringLiteral("PeloraTemplate_Name_Visit"));
    edited.inputType = QStringLiteral("Options picker");
    edited.options = {QStringLiteral("Ann"), QStringLiteral("Bob")};
    edited.position = QStringLiteral("99999"); // not the caller's to set
    ASSERT_FALSE(store_.save(edited, db));
    // everything() strips places, so the edited row must lose its own position to compare equal.
    edited.position.reset();
    EXPECT_EQ(everything(), (QList<PeloraFormTemplate>{edited, templateRow("Date", "Visit")}));
    // The edit keeps its first place although a position was handed in.
    EXPECT_EQ(orderedKeys(), (QStringList{"PeloraTemplate_Name_Visit", "PeloraTemplate_Date_Visit"}));
}

TEST_F(FormBuilderLocalStoreTest, ATemplateStoredWithBlanksAroundItsNameKeepsTakingRows)
{
    // Names typed today are trimmed; templates named so before, or imported
    // so, are still the person's to fill in and extend.
    store({templateRow("Name", "Site visit ")});
    // Both the new row and the edit are accepted, and the keys keep the trailing blank.
    ASSERT_FALSE(store_.save(newRow("Date", "Site visit "), db));
    PeloraFormTemplate edited = *store_.fetch(db, QStringLiteral("PeloraTemplate_Name_Site visit "));
    edited.inputType = QStringLiteral("Options picker");
    ASSERT_FALSE(store_.save(edited, db));
    EXPECT_EQ(orderedKeys(), (QStringList{"PeloraTemplate_Name_Site visit ", "PeloraTemplate_Date_Site visit "}));
}

TEST_F(FormBuilderLocalStoreTest, ANewTitleMovesTheRowToTheEndUnderItsNewKey)
{
    store({templateRow("Name", "Visit"), templateRow("Date", "Visit")});
    PeloraFormTemplate edited = templateRow("Name", "Visit");
    edited.title = QStringLiteral("Full name");
    // The row keeps its old key but has a new title; saving stores it last under the new key and
    // removes the old one.
    ASSERT_FALSE(store_.save(edited, db));
    EXPECT_EQ(storedKeys(), (QStringList{"PeloraTemplate_Date_Visit", "PeloraTemplate_Full name_Visit"}));
}

TEST_F(FormBuilderLocalStoreTest, ARefusedSaveChangesNothingAndSaysWhy)
{
    store({templateRow("Name", "Visit"), templateRow("Date", "Visit"), templateRow("A_B", "C")});
    store(filledForm("Visit_1", QStringLiteral("Visit"), {{"Name", "Ann"}}));
    const QList<PeloraFormTemplate> before = everything();

    // This row has its key, so it is an edit, yet its new title collides with the stored "Date"
    // row.
    PeloraFormTemplate renamedOntoDate = templateRow("Name", "Visit");
    renamedOntoDate.title = QStringLiteral("Date");
    // Each case must be refused with its code and a non-empty reason and leave everything()
    // unchanged. The last case builds PeloraTemplate_A_B_C, the same key as title "A_B" of
    // template "C" stored above.
    const struct {
        const char *what;
        PeloraFormTemplate row;
        DatabaseError::Code code;
    } cases[] = {
        {"no title", newRow(std::nullopt, "Visit"), DatabaseError::Code::saveError},
        {"no template name", newRow("Name", std::nullopt), DatabaseError::Code::saveError},
        {"empty name", newRow("Name", ""), DatabaseError::Code::invalidName},
        {"slash", newRow("Name", "Visits/2024"), DatabaseError::Code::invalidName},
        {"backslash", newRow("Name", "Visits\\2024"), DatabaseError::Code::invalidName},
        {"dot dot", newRow("Name", ".."), DatabaseError::Code::invalidName},
        {"reserved prefix", newRow("Name", "PeloraTemplateVisit"), DatabaseError::Code::invalidName},
        {"new row, title taken", newRow("Name", "Visit"), DatabaseError::Code::duplicateTitle},
        {"renamed onto another row", renamedOntoDate, DatabaseError::Code::duplicateTitle},
        {"key of another template's row", newRow("A", "B_C"), DatabaseError::Code::saveError},
    };
    for (const auto &c : cases) {
        const auto error = store_.save(c.row, db);
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->code(), c.code) << c.what;
        EXPECT_FALSE(error->reason().isEmpty()) << c.what;
        EXPECT_EQ(everything(), before) << c.what;
    }
    EXPECT_EQ(store_.save(newRow("Name", "Visit"), db)->reason(),
              QStringLiteral("The template “Visit” already has a row titled “Name”."));
}

TEST_F(FormBuilderLocalStoreTest, DeleteTakesTheTemplateRowOnlyNeverAFormsCopy)
{
    store({templateRow("Name", "Visit"), templateRow("Date", "Visit")});
    store(filledForm("Visit_1", QStringLiteral("Visit"), {{"Name", "Ann"}}));
    // A default row has no key; it shows in the stored keys as "<absent>".
    PeloraFormTemplate untitledCopy;
    store({untitledCopy});

    ASSERT_FALSE(store_.remove(templateRow("Name", "Visit"), db));
    // Same title and template as a template row, but the key of a filled form's copy.
    PeloraFormTemplate copy = templateRow("Name", "Visit");
    copy.primaryId = QStringLiteral("Visit_1_Name");
    ASSERT_FALSE(store_.remove(copy, db));
    ASSERT_FALSE(store_.remove(PeloraFormTemplate(), db));
    // remove reported no error for the copy and the keyless row, yet only the template row was
    // deleted.
    EXPECT_EQ(storedKeys(), (QStringList{"PeloraTemplate_Date_Visit", "Visit_1_Name", "<absent>"}));
}

TEST_F(FormBuilderLocalStoreTest, ReorderStoresTheRowsInListOrder)
{
    store({templateRow("A", "Visit"), templateRow("B", "Visit"), templateRow("X", "Audit"), templateRow("C", "Visit")});
    store(filledForm("Visit_1", QStringLiteral("Visit"), {{"A", "1"}}));

    // As the rows screen hands them in: values without keys.
    ASSERT_FALSE(store_.writeReordered({newRow("C", "Visit"), newRow("A", "Visit"), newRow("B", "Visit")}, db));
    EXPECT_EQ(orderedKeys(), (QStringList{"PeloraTemplate_X_Audit", "PeloraTemplate_C_Visit", "PeloraTemplate_A_Visit",
                                          "PeloraTemplate_B_Visit"}));
    EXPECT_TRUE(db->contains<PeloraFormTemplate>(QStringLiteral("Visit_1_A")));

    // An empty list deletes only the template rows without a template name.
    PeloraFormTemplate nameless = templateRow("Lost", "x");
    nameless.templateName.reset();
    store({nameless});
    ASSERT_FALSE(store_.writeReordered({}, db));
    EXPECT_EQ(storedKeys(true).size(), 4);
    EXPECT_FALSE(db->contains<PeloraFormTemplate>(nameless.primaryId));
}

// A new order gives new places only to the rows that moved: one row dragged
// elsewhere in a long template is one row written.
TEST_F(FormBuilderLocalStoreTest, AReorderTouchesOnlyTheRowsThatMoved)
{
    // Twelve rows, R0 to R11, saved one by one through the store.
    QStringList titles;
    for (int i = 0; i < 12; ++i) {
        titles.append(QStringLiteral("R%1").arg(i));
        ASSERT_FALSE(store_.save(newRow(titles.last(), "Visit"), db));
    }
    store({templateRow("Other", "Audit")});
    const auto key = [](const QString &title) { return "PeloraTemplate_" + title + "_Visit"; };
    // Stores the titles' order and checks it is the order read back.
    const auto reorder = [&] {
        QList<PeloraFormTemplate> rows;
        for (const QString &title : titles)
            rows.append(newRow(title, "Visit"));
        if (store_.writeReordered(rows, db))
            return testing::AssertionFailure() << "the new order was not written";
        // The Audit row reads first, as in the earlier reorder test.
        QStringList expected{"PeloraTemplate_Other_Audit"};
        for (const QString &title : titles)
            expected.append(key(title));
        if (orderedKeys() != expected)
            return testing::AssertionFailure() << "read back in another order";
        return testing::AssertionSuccess();
    };
    const struct {
        const char *what;
        int from, to;
    } moves[] = {
        {"down", 2, 9}, {"up", 10, 1}, {"to the front", 5, 0}, {"to the end", 0, 11}, {"by one", 4, 5},
    };
    for (const auto &m : moves) {
        SCOPED_TRACE(m.what);
        const QMap<QString, QString> before = places();
        // QList::move takes the row out and reinserts it: "down" 2 to 9 moves R2 to index 9 and
        // shifts R3 to R9 up by one, yet only R2's place may change.
        titles.move(m.from, m.to);
        ASSERT_TRUE(reorder());
        const QMap<QString, QString> after = places();
        QStringList changed;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (before.value(it.key()) != it.value())
                changed.append(it.key());
        // A swap of neighbours is one row moved, either of the two.
        ASSERT_EQ(changed.size(), 1);
        // A swap of neighbours may give the new place to either row, so the changed key is checked
        // only for longer moves, where it must be the title now at index to.
        if (std::abs(m.from - m.to) > 1) {
            EXPECT_EQ(changed.first(), key(titles.at(m.to)));
        }
    }

    // Dragged between the same two rows again and again: when no room is
    // left between them, the template is numbered afresh, in order.
    for (int i = 0; i < 80; ++i) {
        // Odd i moves index 3 to 4, even i moves 4 to 3, swapping the same two rows eighty times;
        // each order must still read back whole.
        titles.move(i % 2 ? 3 : 4, i % 2 ? 4 : 3);
        ASSERT_TRUE(reorder()) << i;
    }
}

// Rows stored before places were kept have none: they keep their stored
// order, rows added since go after them, and the first new order gives
// every row of the template a place.
TEST_F(FormBuilderLocalStoreTest, RowsWithoutAPlaceKeepTheirOrderUntilTheFirstReorder)
{
    // Stored directly, so none of these rows has a place.
    store({templateRow("B", "Visit"), templateRow("A", "Visit"), templateRow("C", "Visit")});
    EXPECT_EQ(places(), (QMap<QString, QString>{{"PeloraTemplate_A_Visit", "<none>"},
                                                {"PeloraTemplate_B_Visit", "<none>"},
                                                {"PeloraTemplate_C_Visit", "<none>"}}));
    ASSERT_FALSE(store_.save(newRow("D", "Visit"), db));
    // "A" here is an update with another input type; it keeps its second place while E and F go
    // last.
    ASSERT_FALSE(store_.saveAll(
        {templateRow("A", "Visit", "Number box"), templateRow("E", "Visit"), templateRow("F", "Visit")}, db));
    EXPECT_EQ(orderedKeys(),
              (QStringList{"PeloraTemplate_B_Visit", "PeloraTemplate_A_Visit", "PeloraTemplate_C_Visit",
                           "PeloraTemplate_D_Visit", "PeloraTemplate_E_Visit", "PeloraTemplate_F_Visit"}));
    // titles lists one template's titles in the same order as orderedKeys.
    EXPECT_EQ(*store_.titles("Visit", db), (QStringList{"B", "A", "C", "D", "E", "F"}));

    ASSERT_FALSE(store_.writeReordered({newRow("A", "Visit"), newRow("B", "Visit"), newRow("C", "Visit"),
                                        newRow("D", "Visit"), newRow("F", "Visit"), newRow("E", "Visit")},
                                       db));
    EXPECT_EQ(*store_.titles("Visit", db), (QStringList{"A", "B", "C", "D", "F", "E"}));
    EXPECT_FALSE(places().values().contains("<none>"));
}

TEST_F(FormBuilderLocalStoreTest, AReorderThatFailsPartWayLeavesTheTemplateAsItWas)
{
    store({templateRow("A", "Visit"), templateRow("B", "Visit"), templateRow("C", "Visit")});
    const QList<PeloraFormTemplate> before = everything();
    // failOn makes the database reject inserting the row titled "B", the second in the new list,
    // so the write fails after it has begun.
    failOn("INSERT", "PeloraFormTemplate", "title", "B");

    const auto error = store_.writeReordered({newRow("C", "Visit"), newRow("B", "Visit"), newRow("A", "Visit")}, db);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), DatabaseError::Code::writeFailed);
    EXPECT_EQ(everything(), before);
}

TEST_F(FormBuilderLocalStoreTest, SaveAllStoresEveryRowOrNone)
{
    store({templateRow("A_B", "C"), templateRow("Name", "Visit")});
    const QList<PeloraFormTemplate> before = everything();
    // An existing key with a new input type.
    PeloraFormTemplate update = templateRow("Name", "Visit", "Number box");

    // "A" of "B_C" would land on the key of "A_B" of "C".
    const auto error = store_.saveAll({update, templateRow("A", "B_C")}, db);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), DatabaseError::Code::saveError);
    // The valid update is not stored either: the whole batch fails together.
    EXPECT_EQ(everything(), before);

    ASSERT_FALSE(store_.saveAll({update, templateRow("Date", "Visit")}, db));
    // The update stays in place and the new row is stored last.
    EXPECT_EQ(everything(), (QList<PeloraFormTemplate>{templateRow("A_B", "C"), update, templateRow("Date", "Visit")}));
}

TEST_F(FormBuilderLocalStoreTest, FetchesSeeTemplateRowsOnlyAndDeleteTemplateRowsTakesOneTemplate)
{
    store({templateRow("Name", "Visit"), templateRow("Name", "Audit")});
    store(filledForm("Visit_1", QStringLiteral("Visit"), {{"Name", "Ann"}}));
    // fetchAll and fetch skip the filled form's copy Visit_1_Name and return the template rows in
    // storing order.
    EXPECT_EQ(keysOf(*store_.fetchAll(db)), (QStringList{"PeloraTemplate_Name_Visit", "PeloraTemplate_Name_Audit"}));
    EXPECT_EQ(store_.fetch(db, QStringLiteral("PeloraTemplate_Name_Audit")), templateRow("Name", "Audit"));
    EXPECT_FALSE(store_.fetch(db, QStringLiteral("PeloraTemplate_Nope_Audit")));

    // Only the Visit template's rows go; the form's copy and the Audit row stay.
    ASSERT_FALSE(store_.deleteTemplateRows(db, QStringLiteral("Visit")));
    EXPECT_EQ(storedKeys(), (QStringList{"PeloraTemplate_Name_Audit", "Visit_1_Name"}));

    EXPECT_FALSE(store_.fetchAll(nullptr));
    EXPECT_FALSE(store_.fetch(nullptr, QStringLiteral("PeloraTemplate_Name_Audit")));
    // The row's own faults are told even without a database.
    EXPECT_EQ(store_.save(newRow("New", std::nullopt), nullptr)->code(), DatabaseError::Code::saveError);
}

TEST_F(FormBuilderLocalStoreTest, WithoutADatabaseEveryWriteFailsAndChangesNothing)
{
    store({templateRow("Name", "Visit"), templateRow("Date", "Visit")});
    const QList<PeloraFormTemplate> before = everything();
    // Every write has valid rows and a null database, so each must return exactly noDatabase and
    // leave the stored rows as they were.
    const std::pair<const char *, std::function<std::optional<DatabaseError>()>> writes[] = {
        {"save", [&] { return store_.save(newRow("New", "Visit"), nullptr); }},
        {"saveAll", [&] { return store_.saveAll({templateRow("New", "Visit")}, nullptr); }},
        {"remove", [&] { return store_.remove(templateRow("Name", "Visit"), nullptr); }},
        {"writeReordered",
         [&] {
             return store_.writeReordered({templateRow("Date", "Visit"), templateRow("Name", "Visit")}, nullptr);
         }},
        {"deleteTemplateRows", [&] { return store_.deleteTemplateRows(nullptr, QStringLiteral("Visit")); }},
    };
    for (const auto &[name, write] : writes)
        EXPECT_EQ(write(), DatabaseError::noDatabase()) << name;
    EXPECT_EQ(everything(), before);
}

} // namespace
