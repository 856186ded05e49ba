// One filled form's road through the app's own window, tab bar and forms
// tab: an imported template, a new form filled and saved, reopened by its
// id, exported to PDF.
#include "FormScreenTestSupport.h"
#include "PeloraDashboardViewController.h"
#include "SignViewController.h"
#include "TabBar.h"
#include "TabBarController.h"
#include "TabCoordinator.h"
#include "TabCoordinatorDecorator.h"
#include "TabOneCoordinator.h"

#include <QDir>

using namespace formscreen;

namespace {

// Pictures for people to look at: written only when PELORA_SCREENSHOT_DIR
// names a folder.
void saveScreenshot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("PELORA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(widget->grab().save(QDir(dir).filePath(name)));
    }
}

} // namespace

TEST(FormsTabEndToEnd, AnImportedTemplatesFormIsFilledSavedReopenedAndExported)
{
    TempRoot root;
    ConsoleLog::Capture console;
    MainScheduler::useTestClock(true);
    importFixtureTemplate();
    {
        AppWindow window;
        window.resize(390, 844);
        auto decorator = std::make_shared<TabCoordinatorDecorator>(&window);
        auto tabs = std::make_shared<TabCoordinator>();
        tabs->setCoordinator(decorator);
        tabs->startDecorator();
        tabs->start();
        window.show();
        settleUi();

        auto forms = std::dynamic_pointer_cast<TabOneCoordinator>(decorator->children.at(0));
        ASSERT_NE(forms, nullptr);
        NavigationController *navigation = forms->coordinator()->navigationController();
        EXPECT_EQ(decorator->tabBarController()->selectedIndex(), 0);
        EXPECT_NE(qobject_cast<PeloraDashboardViewController *>(navigation->topViewController()), nullptr);

        // The forms list asks for a new form of the template.
        forms->newForm(nullptr, kTemplate);
        settleUi();
        auto *screen = qobject_cast<PeloraFormViewController *>(navigation->topViewController());
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->isVisible());
        EXPECT_TRUE(decorator->tabBarController()->tabBar()->isVisible());
        ASSERT_EQ(screen->form()->formRows().size(), 4);
        type(textField(screen, 0), "Ada Lovelace");
        pick(picker(screen, 1), "Night");
        pick(picker(screen, 2), "Snow");
        saveScreenshot(&window, QStringLiteral("formroad-filled-form.png"));
        pressFormButton(screen->form()->auxilarySubmitButton());
        settleUi();
        EXPECT_NE(qobject_cast<PeloraDashboardViewController *>(navigation->topViewController()), nullptr);
        EXPECT_EQ(forms->coordinator()->childCoordinators().size(), 1u);
        const QList<PeloraFormEntity> stored = storedForms();
        ASSERT_EQ(stored.size(), 1);
        const QString formId = *stored[0].formId;

        // Opened again from the list by its id.
        forms->openForm(formId, nullptr);
        settleUi();
        screen = qobject_cast<PeloraFormViewController *>(navigation->topViewController());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->form()->titleLabel()->text(), kTemplate);
        EXPECT_EQ(textField(screen, 0)->text(), "Ada Lovelace");
        EXPECT_EQ(picker(screen, 1)->rowTitle()->text(), "Night");
        EXPECT_EQ(picker(screen, 2)->rowTitle()->text(), "Snow");

        // Export PDF: stored again under the same id, and the tab pushes the
        // PDF screen for that form. A reopened row carries its (empty) list
        // of pictures, so its empty rows go to the PDF too.
        pressFormButton(screen->form()->submitButton());
        settleUi();
        ASSERT_EQ(storedForms().size(), 1);
        EXPECT_EQ(storedForms()[0].formId, formId);
        auto *pdfScreen = qobject_cast<SignViewController *>(navigation->topViewController());
        ASSERT_NE(pdfScreen, nullptr);
        EXPECT_EQ(pdfScreen->formId(), stored[0].formName);
        EXPECT_EQ(pdfScreen->templateName(), kTemplate);
        ASSERT_TRUE(pdfScreen->pdfModel().has_value());
        EXPECT_EQ(pdfScreen->pdfModel()->size(), 4);
        EXPECT_EQ(pdfScreen->pdfModel()->at(0).title, "Inspector");
        EXPECT_EQ(pdfScreen->pdfModel()->at(0).body, "Ada Lovelace");
        EXPECT_EQ(pdfScreen->pdfModel()->at(1).title, "Shift");
        EXPECT_EQ(pdfScreen->pdfModel()->at(1).body, "Night");
        EXPECT_EQ(forms->coordinator()->childCoordinators().size(), 3u);
        navigation->popViewController();
        settleUi();
        EXPECT_EQ(navigation->topViewController(), screen);
        EXPECT_EQ(forms->coordinator()->childCoordinators().size(), 2u);

        // Back to the dashboard: the form screen's child is gone.
        navigation->popViewController();
        settleUi();
        EXPECT_EQ(forms->coordinator()->childCoordinators().size(), 1u);
    }
    settleUi();
    MainScheduler::clearTestTasks();
    MainScheduler::useTestClock(false);
    ObjectDatabase::closeThreadConnections();
}
