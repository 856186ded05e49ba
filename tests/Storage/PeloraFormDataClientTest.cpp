/*
 * Tests the form data clients against a StoreTest database. PeloraFormDataClient publishes
 * template rows through passSubject when read. It writes writeModel and removes the form named by
 * deleteModelId, keeping the outcome in lastError without publishing anything.
 * PeloraFormEntityDataClient publishes the single form named by formId. With the database
 * unavailable, reads publish no value, and writes and removals fail with noDatabase, leaving
 * stored data as it was.
 */
#include "PeloraFormDataClient.h"
#include "PeloraFormEntityDataClient.h"
#include "StoreTestSupport.h"

namespace {

using namespace storetest;

class PeloraFormDataClientTest : public StoreTest {};

TEST_F(PeloraFormDataClientTest, ReadPublishesTemplateRowsAndAnEmptyListWhenThereAreNone)
{
    PeloraFormDataClient client;
    client.setUp();
    // After setUp the subject holds no value until the first read.
    EXPECT_FALSE(client.passSubject->value().has_value());
    client.read();
    ASSERT_TRUE(client.passSubject->value());
    EXPECT_TRUE(client.passSubject->value()->isEmpty());

    store({templateRow("Name", "Visit")});
    client.writeModel = filledForm("Visit_1", QStringLiteral("Visit"), {{"Name", "Ann"}});
    client.write();
    EXPECT_FALSE(client.lastError());
    // After the write, the read returns just the one template row stored above.
    client.read();
    const QList<PeloraFormTemplate> rows = CodableRecord::recover<PeloraFormTemplate>(*client.passSubject->value());
    EXPECT_EQ(rows, QList<PeloraFormTemplate>{templateRow("Name", "Visit")});
}

TEST_F(PeloraFormDataClientTest, WriteAndDeletePublishNothingAndKeepTheirErrors)
{
    PeloraFormDataClient client;
    client.setUp();
    Sends sends(*client.passSubject);
    client.writeModel = filledForm("Visit_1", QStringLiteral("Visit"), {{"Name", "Ann"}, {"Age", "40"}});
    client.write();
    EXPECT_EQ(countOf(PeloraFormEntity()), 1);

    // failOn makes the database refuse to delete one of the form's two rows, the one with this
    // key. rawSql later drops that refusal by its name, “refuse”.
    failOn("DELETE", "PeloraFormRowEntity", "primaryId", "Visit_1_Age");
    client.deleteModelId = QStringLiteral("Visit_1");
    client.remove();
    ASSERT_TRUE(client.lastError());
    EXPECT_EQ(client.lastError()->code(), DatabaseError::Code::writeFailed);
    // The failed delete left both rows in place, so the removal is all or nothing.
    EXPECT_EQ(countOf(PeloraFormRowEntity()), 2);

    rawSql(QStringLiteral("DROP TRIGGER refuse"));
    // deleteModelId is unchanged, so this retries the same removal.
    client.remove();
    EXPECT_FALSE(client.lastError());
    EXPECT_EQ(countOf(PeloraFormEntity()), 0);
    EXPECT_EQ(countOf(PeloraFormTemplate()), 0);
    EXPECT_TRUE(sends.values().isEmpty());
}

TEST_F(PeloraFormDataClientTest, EntityReadNeedsAFormIdAndSendsNoValueForAnUnknownOne)
{
    const PeloraFormEntity form = filledForm("Visit_1", QStringLiteral("Visit"), {{"Name", "Ann"}});
    store(form);
    PeloraFormEntityDataClient client;
    client.setUp();
    Sends sends(*client.passSubject);

    client.read();
    EXPECT_TRUE(sends.values().isEmpty());

    client.formId = QStringLiteral("Visit_1");
    client.read();
    ASSERT_EQ(sends.values().size(), 1);
    EXPECT_EQ(*sends.values().at(0)->as<PeloraFormEntity>(), form);

    client.formId = QStringLiteral("Visit_2");
    client.read();
    ASSERT_EQ(sends.values().size(), 2);
    // An unknown id sends an empty optional, while a missing id sends nothing at all.
    EXPECT_FALSE(sends.values().at(1).has_value());
}

TEST_F(PeloraFormDataClientTest, WithoutAStoreOrADatabaseReadsSendNoValueAndChangesFail)
{
    PeloraFormDataClient idle;
    // Without setUp the client has no store, and its read replaces the empty list set by hand with
    // no value.
    idle.passSubject = std::make_shared<RecordListSubject>(QList<CodableRecord>{});
    idle.read();
    EXPECT_FALSE(idle.passSubject->value().has_value());

    const PeloraFormEntity stored = filledForm("Visit_1", QStringLiteral("Visit"), {{"Name", "Ann"}});
    store(stored);
    PeloraFormDataClient client;
    client.setUp();
    PeloraFormEntityDataClient entity;
    entity.setUp();
    entity.formId = QStringLiteral("Visit_1");
    {
        UnavailableDatabase unavailable;
        ASSERT_TRUE(unavailable.isInPlace());
        client.read();
        entity.read();
        EXPECT_FALSE(client.passSubject->value().has_value());
        EXPECT_FALSE(entity.passSubject->value().has_value());

        client.writeModel = filledForm("Visit_1", QStringLiteral("Visit"), {{"Name", "Bob"}});
        client.write();
        EXPECT_EQ(client.lastError(), DatabaseError::noDatabase());
        client.deleteModelId = QStringLiteral("Visit_1");
        client.remove();
        EXPECT_EQ(client.lastError(), DatabaseError::noDatabase());
    }
    db = RealmDBHandler::shared().database();
    ASSERT_TRUE(db);
    // Bob was never written and Visit_1 was not removed.
    EXPECT_EQ(*db->objects<PeloraFormEntity>(), QList<PeloraFormEntity>{stored});
}

} // namespace
