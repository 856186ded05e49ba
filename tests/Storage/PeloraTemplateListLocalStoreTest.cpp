/*
 * Checks PeloraTemplateListLocalStore against a database filled through the storetest helpers.
 * templates() must list one entry per stored template row, newest first, and deleteTemplate() must
 * remove the rows of one exact template name only.
 */
#include "PeloraTemplateListLocalStore.h"
#include "StoreTestSupport.h"

namespace {

using namespace storetest;

QStringList namesOf(const QList<Template> &templates)
{
    QStringList names;
    for (const Template &t : templates)
        names << t.templateName.value_or(QStringLiteral("<absent>"));
    return names;
}

class PeloraTemplateListLocalStoreTest : public StoreTest {
protected:
    PeloraTemplateListLocalStore store_;
};

TEST_F(PeloraTemplateListLocalStoreTest, OneEntryPerTemplateRowNewestFirst)
{
    store({templateRow("Name", "Visit"), templateRow("Site", "Audit"), templateRow("Date", "Visit")});
    store(filledForm("Visit_1", QStringLiteral("Visit"), {{"Name", "Ann"}}));
    // A template row with its name reset, which the listing must leave out.
    PeloraFormTemplate nameless = templateRow("Lost", "x");
    nameless.templateName.reset();
    store({templateRow("Area", "Audit"), nameless, templateRow("Crew", "Ship"), templateRow("Port", "Ship")});

    const auto templates = store_.templates(db);
    ASSERT_TRUE(templates);
    // The last batch comes first in reverse order of storing, then the first batch reversed; the
    // filled form adds nothing and the nameless row is skipped.
    EXPECT_EQ(namesOf(*templates), (QStringList{"Ship", "Ship", "Audit", "Visit", "Audit", "Visit"}));
    EXPECT_FALSE(store_.templates(nullptr));
}

TEST_F(PeloraTemplateListLocalStoreTest, DeletingATemplateKeepsOtherTemplatesAndItsFilledForms)
{
    store({templateRow("Name", "Visit"), templateRow("Name", "Site Visit"), templateRow("Date", "Visit")});
    const PeloraFormEntity form = filledForm("Visit_1", QStringLiteral("Visit"), {{"Name", "Ann"}});
    store(form);

    // Without a database the delete fails and nothing goes.
    EXPECT_EQ(store_.deleteTemplate(QStringLiteral("Visit"), nullptr), DatabaseError::noDatabase());
    // The failed call leaves the count of template records where it was.
    EXPECT_EQ(countOf(PeloraFormTemplate()), 4);

    ASSERT_FALSE(store_.deleteTemplate(QStringLiteral("Visit"), db));
    // Only rows named exactly "Visit" go, so "Site Visit" stays; keys read "PeloraTemplate_", then
    // the title, "_" and the template name.
    EXPECT_EQ(storedKeys(true), QStringList{"PeloraTemplate_Name_Site Visit"});
    // The filled form made from the deleted template is still stored unchanged.
    EXPECT_EQ(db->object<PeloraFormEntity>(QStringLiteral("Visit_1")), form);
    EXPECT_EQ(namesOf(*store_.templates(db)), QStringList{"Site Visit"});
}

} // namespace
