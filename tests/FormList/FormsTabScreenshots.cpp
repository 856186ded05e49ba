#include "AppDelegate.h"
#include "AppWalk.h"
#include "FormListTestSupport.h"
#include "LandingViewController.h"
#include "PeloraButton.h"
#include "PeloraForm.h"
#include "PeloraFormViewController.h"
#include "PeloraSimpleTextField.h"
#include "TabBarController.h"
#include "TemplateJSONParser.h"

#include "../ExportData/WorkbookReader.h"

#include <QDir>

using namespace formlist;

// Not a check: walks the forms tab of the running app as a new user would
// (a template imported, a form filled and saved, the list with its progress,
// the search, the Excel export) and saves what the window shows at each
// step. Runs only when PELORA_SCREENSHOT_DIR names a folder.
TEST(FormsTabScreenshots, FillSaveFindAndExportAForm)
{
    const QString dir = qEnvironmentVariable("PELORA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set PELORA_SCREENSHOT_DIR to save screenshots";
    QDir().mkpath(dir);
    MainScheduler::useTestClock(true);
    TempRoot root;
    auto preview = std::make_shared<RecordingDocumentPresenter>();
    ScopedSharedService<DocumentPresenter> previewInstalled(preview);
    // The template as the build tab's "Import JSON" stores it.
    TemplateJSONParser().parse(QUrl::fromLocalFile(QStringLiteral(PELORA_FIXTURES_DIR "/templates/site_visit.json")));
    storeForm("Site visit_old", QStringLiteral("Lab report"), QStringLiteral("Site visit"),
              {{"Inspector", QStringLiteral("Grace")}, {"Shift", QStringLiteral("Day")},
               {"Weather", QStringLiteral("Rain")}, {"Arrival", QStringLiteral("08:15")}});

    auto app = std::make_shared<AppDelegate>();
    ASSERT_TRUE(app->didFinishLaunching());
    AppWindow *window = app->window();
    QApplication::setActiveWindow(window);
    const auto shoot = [&](const QString &name) { appwalk::shoot(window, dir + "/formstab-" + name + ".png"); };
    settleUi();
    auto *landing = qobject_cast<LandingViewController *>(
        qobject_cast<NavigationController *>(window->rootViewController())->topViewController());
    ASSERT_NE(landing, nullptr);
    auto *tabs = appwalk::enterTabs(window, landing);
    ASSERT_NE(tabs, nullptr);
    auto *navigation = qobject_cast<NavigationController *>(tabs->selectedViewController());
    ASSERT_NE(navigation, nullptr);
    shoot("1-dashboard");

    // The template's tile.
    auto *dashboard = qobject_cast<PeloraDashboardViewController *>(navigation->topViewController());
    ASSERT_NE(dashboard, nullptr);
    QTest::mouseClick(dashboard->gridView()->cellAt(1), Qt::LeftButton);
    settleUi();
    shoot("2-list");
    auto *list = qobject_cast<PeloraFormVistrel *>(navigation->topViewController());
    ASSERT_NE(list, nullptr);

    // "+", a new form filled in part, Save.
    QTest::mouseClick(list->floatingButton(), Qt::LeftButton);
    MainScheduler::advance(0.1);
    settleUi();
    auto *form = qobject_cast<PeloraFormViewController *>(navigation->topViewController());
    ASSERT_NE(form, nullptr);
    auto *inspector = dynamic_cast<PeloraSimpleTextField *>(form->form()->formRows()[0]->rowInputView()->control());
    ASSERT_NE(inspector, nullptr);
    QTest::mouseClick(inspector, Qt::LeftButton, {}, inspector->rect().center());
    QTest::keyClicks(inspector, "Ada Lovelace");
    chooseOption(dynamic_cast<PeloraPicker *>(form->form()->formRows()[1]->rowInputView()->control()), "Night");
    shoot("3-form");
    QTest::mouseClick(form->form()->auxilarySubmitButton(), Qt::LeftButton);
    MainScheduler::advance(0.15);
    settleUi();
    MainScheduler::advance(0);
    settleUi();
    ASSERT_EQ(navigation->topViewController(), list);
    shoot("4-list-with-progress");

    // The search.
    list->searchField()->setFocus();
    QTest::keyClicks(list->searchField(), "lab");
    shoot("5-search");
    list->searchField()->clear();

    // Excel, handed to the desktop's reader.
    QTest::mouseClick(navigation->navigationBar()->findChild<QToolButton *>("excelButton"), Qt::LeftButton);
    list->excelExport().waitForFinished();
    settleUi();
    ASSERT_EQ(preview->paths.size(), 1);
    const workbook::Sheet sheet = workbook::sheet(preview->paths.first());
    EXPECT_EQ(sheet.rowText(1), (QStringList{"Form name", "Inspector", "Shift", "Weather", "Arrival"}));
    shoot("6-after-excel");

    app.reset();
    settleUi();
    MainScheduler::clearTestTasks();
    MainScheduler::useTestClock(false);
    ObjectDatabase::closeThreadConnections();
}
