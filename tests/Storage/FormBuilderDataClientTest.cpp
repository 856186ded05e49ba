/*
 * Drives FormBuilderDataClient over the StoreTest database. Rows are stored directly, then read,
 * readTemplate, write, writeReordered and remove run after setUp, with the caller first setting
 * templateId, writeModel, writeReorderedModel or deleteModel. Sends collects what a subject passes
 * on. The tests pin that reads publish all rows and single rows, while writes publish nothing and
 * leave their outcome in lastError.
 */
#include "FormBuilderDataClient.h"
#include "FormBuilderLocalStore.h"
#include "StoreTestSupport.h"

namespace {

using namespace storetest;

class FormBuilderDataClientTest : public StoreTest {};

TEST_F(FormBuilderDataClientTest, ReadsPublishTheRowsAndOneRowForEditing)
{
    store({templateRow("Name", "Visit"), templateRow("Date", "Visit")});
    store(filledForm("Visit_1", QStringLiteral("Visit"), {{"Name", "Ann"}}));
    FormBuilderDataClient client;
    client.setUp();
    // Nothing is on the template subject before any readTemplate.
    EXPECT_FALSE(client.passSubjectForTemplate->value().has_value());

    client.read();
    EXPECT_EQ(CodableRecord::recover<PeloraFormTemplate>(*client.passSubject->value()),
              (QList<PeloraFormTemplate>{templateRow("Name", "Visit"), templateRow("Date", "Visit")}));

    Sends sends(*client.passSubjectForTemplate);
    // Without templateId readTemplate sends nothing; with one, a hit sends the row and a miss
    // sends an empty value, so three calls give two sends.
    client.readTemplate();
    EXPECT_TRUE(sends.values().isEmpty());
    client.templateId = QStringLiteral("PeloraTemplate_Date_Visit");
    client.readTemplate();
    client.templateId = QStringLiteral("PeloraTemplate_Nope_Visit");
    client.readTemplate();
    ASSERT_EQ(sends.values().size(), 2);
    EXPECT_EQ(*sends.values().at(0)->as<PeloraFormTemplate>(), templateRow("Date", "Visit"));
    EXPECT_FALSE(sends.values().at(1).has_value());
}

TEST_F(FormBuilderDataClientTest, ARefusedSaveIsKeptForTheScreenAndWritesPublishNothing)
{
    FormBuilderDataClient client;
    client.setUp();
    Sends rows(*client.passSubject);
    PeloraFormTemplate row = templateRow("Name", "Visit");
    // A new row has no key; the store derives one from title and template name.
    row.primaryId.reset();
    client.writeModel = row;
    client.write();
    EXPECT_FALSE(client.lastError());
    // The second save of the same new row is refused as duplicateTitle and kept in lastError.
    client.write();
    ASSERT_TRUE(client.lastError());
    EXPECT_EQ(client.lastError()->code(), DatabaseError::Code::duplicateTitle);

    // Row "B" is not stored yet, and the reordered list stores it at its place.
    client.writeReorderedModel = QList<PeloraFormTemplate>{templateRow("B", "Visit"), templateRow("Name", "Visit")};
    client.writeReordered();
    // The successful reorder leaves no error from the earlier duplicate.
    EXPECT_FALSE(client.lastError());
    EXPECT_EQ(keysOf(*FormBuilderLocalStore().fetchAll(db)),
              (QStringList{"PeloraTemplate_B_Visit", "PeloraTemplate_Name_Visit"}));

    client.deleteModel = templateRow("B", "Visit");
    client.remove();
    EXPECT_EQ(storedKeys(), QStringList{"PeloraTemplate_Name_Visit"});
    // None of the three writes sent anything on passSubject.
    EXPECT_TRUE(rows.values().isEmpty());
}

} // namespace
