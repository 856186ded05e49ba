/*
 * Tests the two list clients. PeloraTemplateListDataClient publishes one Template per template
 * name, sorted by name, and removes a template's rows by name. PeloraFormListDataClient publishes
 * a summary of each form, newest first, and renames, copies and removes forms. Changes set
 * lastError and send nothing through passSubject, so the published list only changes on the next
 * read. With the database unavailable, reads send no value and each change fails with noDatabase.
 */
#include "FormTimestamp.h"
#include "PeloraFormListDataClient.h"
#include "PeloraTemplateListDataClient.h"
#include "StoreTestSupport.h"

namespace {

using namespace storetest;

class ListDataClientsTest : public StoreTest {};

TEST_F(ListDataClientsTest, TheTemplateListPublishesTemplatesAndDeletesByName)
{
    store({templateRow("Name", "Visit"), templateRow("Site", "Audit")});
    PeloraTemplateListDataClient client;
    client.setUp();
    client.read();
    EXPECT_EQ(CodableRecord::recover<Template>(*client.passSubject->value()),
              (QList<Template>{{"Audit"}, {"Visit"}}));
    EXPECT_EQ(client.passSubject->value()->first().encoded(), (QJsonObject{{"templateName", "Audit"}}));

    Sends sends(*client.passSubject);
    client.remove(); // no name: nothing happens
    EXPECT_EQ(countOf(PeloraFormTemplate()), 2);
    client.deleteModelId = QStringLiteral("Audit");
    client.remove();
    EXPECT_FALSE(client.lastError());
    // Only Visit's row remains. Its key joins the prefix, the field name and the template name.
    EXPECT_EQ(storedKeys(), QStringList{"PeloraTemplate_Name_Visit"});
    EXPECT_TRUE(sends.values().isEmpty());
}

TEST_F(ListDataClientsTest, TheFormListPublishesEntriesNewestFirstAndChangesPublishNothing)
{
    // A fixed clock and English locale make the copy's generated id known in advance.
    FormTimestamp::Override clock(QDateTime(QDate(2024, 3, 5), QTime(14, 22, 33)), QLocale(QLocale::English));
    store(filledForm("A", QStringLiteral("Visit"), {{"Form name", "A"}, {"Age", ""}}));
    store(filledForm("B", QStringLiteral("Visit"), {{"Form name", "B"}}));
    PeloraFormListDataClient client;
    client.setUp();
    client.read();
    const QList<PeloraFormListEntry> first = CodableRecord::recover<PeloraFormListEntry>(*client.passSubject->value());
    // Each entry is formId, formName, template, rowCount and filledRowCount. A has two rows but
    // only one is filled, because Age is empty.
    EXPECT_EQ(first, (QList<PeloraFormListEntry>{{"B", "B", "Visit", 1, 1}, {"A", "A", "Visit", 2, 1}}));
    EXPECT_EQ(client.passSubject->value()->last().encoded(),
              (QJsonObject{{"formId", "A"}, {"formName", "A"}, {"template", "Visit"}, {"rowCount", 2},
                           {"filledRowCount", 1}}));

    Sends sends(*client.passSubject);
    client.updatedName = QStringLiteral("Renamed");
    client.rename(); // needs the id as well
    client.updateModelId = QStringLiteral("A");
    client.rename();
    client.formIdToCopy = QStringLiteral("B");
    // A copy gets a new id built from the template name and the clock, here
    // Visit_05Mar2024_142233.
    client.copy();
    client.deleteModelId = QStringLiteral("B");
    client.remove();
    EXPECT_FALSE(client.lastError());
    EXPECT_TRUE(sends.values().isEmpty());

    client.read();
    const QList<PeloraFormListEntry> after = CodableRecord::recover<PeloraFormListEntry>(*client.passSubject->value());
    // B is gone. Its copy is now newest and uses its id as its name, and A keeps its id under the
    // new name.
    EXPECT_EQ(after, (QList<PeloraFormListEntry>{{"Visit_05Mar2024_142233", "Visit_05Mar2024_142233", "Visit", 1, 1},
                                                 {"A", "Renamed", "Visit", 2, 1}}));
}

TEST_F(ListDataClientsTest, WithoutADatabaseReadsSendNoValueAndChangesFailChangingNothing)
{
    store({templateRow("Name", "Visit")});
    const PeloraFormEntity form = filledForm("A", QStringLiteral("Visit"), {{"Form name", "A"}});
    store(form);
    PeloraTemplateListDataClient templates;
    templates.setUp();
    PeloraFormListDataClient forms;
    forms.setUp();
    {
        UnavailableDatabase unavailable;
        ASSERT_TRUE(unavailable.isInPlace());
        templates.read();
        forms.read();
        EXPECT_FALSE(templates.passSubject->value().has_value());
        EXPECT_FALSE(forms.passSubject->value().has_value());

        // Each change is kept as failed, so the screen can say so.
        forms.formIdToCopy = QStringLiteral("A");
        // Each change below sets lastError to noDatabase, and the checks after the block show
        // nothing changed.
        forms.copy();
        EXPECT_EQ(forms.lastError(), DatabaseError::noDatabase());
        forms.updateModelId = QStringLiteral("A");
        forms.updatedName = QStringLiteral("Renamed");
        forms.rename();
        EXPECT_EQ(forms.lastError(), DatabaseError::noDatabase());
        forms.deleteModelId = QStringLiteral("A");
        forms.remove();
        EXPECT_EQ(forms.lastError(), DatabaseError::noDatabase());
        templates.deleteModelId = QStringLiteral("Visit");
        templates.remove();
        EXPECT_EQ(templates.lastError(), DatabaseError::noDatabase());
    }
    db = RealmDBHandler::shared().database();
    ASSERT_TRUE(db);
    EXPECT_EQ(*db->objects<PeloraFormEntity>(), QList<PeloraFormEntity>{form});
    // The template row also survived the failed remove.
    EXPECT_EQ(storedKeys(true), QStringList{"PeloraTemplate_Name_Visit"});
}

} // namespace
