// Not a check: walks the build tab of the app's window as a person would
// (the template list with its lock and "Import JSON", a template's rows,
// the list locked, the name dialog) and saves what the window shows at each
// step. Runs only when PELORA_SCREENSHOT_DIR names a folder.
#include "TemplateListTestSupport.h"

#include "TemplateJSONParser.h"

#include <QDir>
#include <QUrl>

using namespace buildtab;

namespace {

class BuildTabScreenshots : public BuildTabTest {};

} // namespace

TEST_F(BuildTabScreenshots, TemplateListRowsLockAndNaming)
{
    const QString dir = qEnvironmentVariable("PELORA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set PELORA_SCREENSHOT_DIR to save screenshots";
    ASSERT_TRUE(QDir().mkpath(dir));
    store({templateRow("Name", "Delivery note", "Text box", "Yes"), templateRow("Parcels", "Delivery note", "Number box"),
           templateRow("Auditor", "Kitchen audit", "Text box", "Yes"),
           templateRow("Fridge", "Kitchen audit", "Options picker", "No", {"OK", "Too warm"})});
    // As "Import JSON" stores it: the newest, so the first card.
    ASSERT_FALSE(TemplateJSONParser().parse(
        QUrl::fromLocalFile(QStringLiteral(PELORA_FIXTURES_DIR "/templates/site_visit.json"))));

    App &a = start();
    const auto shoot = [&](const QString &name) {
        App::settle();
        EXPECT_TRUE(a.window.grab().save(QDir(dir).filePath("buildtab-" + name + ".png")));
    };
    ASSERT_EQ(cardTitles(a.templateList()), (QStringList{"Site visit", "Kitchen audit", "Delivery note"}));
    shoot("1-template-list");

    tapCard(a.templateList(), 0);
    ASSERT_NE(a.top<FormTemplateController>(), nullptr);
    shoot("2-template-rows");

    a.tapBack();
    a.clickBarButton("lockButton");
    ASSERT_EQ(a.templateList()->lockImageName(), "lockclose");
    tapCard(a.templateList(), 0);
    shoot("3-locked-refused");
    ASSERT_TRUE(dismissAlert());
    a.clickBarButton("lockButton");

    tapFloatingButton(a.templateList());
    ASSERT_NE(a.nameDialog(), nullptr);
    shoot("4-name-dialog");
}
