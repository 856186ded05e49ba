/*
 * Starts each real tab coordinator, the forms tab and the PDF tab, in a window. It checks that the
 * navigation root is the matching dashboard, wired to the tab's single child coordinator and to
 * the tab as delegate. It then checks that tile taps push the right list and the plus button
 * presents the new-folder screen. StartedTab owns the temporary root, console capture, tab and
 * window. Data is stored before start() so the dashboard reads it on its first appearance. Each
 * pushed screen adds a child coordinator, and popping it removes that child again.
 */
#include "AppWindow.h"
#include "ConsoleLog.h"
#include "Constants.h"
#include "DashboardTestData.h"
#include "MainCoordinatorDecorator.h"
#include "NavigationBar.h"
#include "NavigationController.h"
#include "ObjectDatabase.h"
#include "PDFVistrel.h"
#include "PeloraDashboardViewController.h"
#include "PeloraFormVistrel.h"
#include "PeloraPDFDashboardViewController.h"
#include "PeloraPDFNewFolderViewController.h"
#include "TabOneCoordinator.h"
#include "TabThreeCoordinator.h"
#include "TempRoot.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

using namespace dashboardtest;

namespace {

// One tab as the tab coordinator starts it, shown in a window.
template <typename Tab> struct StartedTab {
    // Declared first, so it is destroyed last, after the destructor body and every other member.
    TempRoot root;
    ConsoleLog::Capture console;
    std::shared_ptr<Tab> tab = std::make_shared<Tab>();
    std::unique_ptr<AppWindow> window = std::make_unique<AppWindow>();

    // The coordinator is set before start(), and the window root is set only afterwards, because
    // the navigation controller comes from the started coordinator.
    void start()
    {
        tab->setCoordinator(std::make_shared<MainCoordinatorDecorator>());
        tab->start();
        window->setRootViewController(navigation());
        window->show();
        settleUi();
    }
    ~StartedTab()
    {
        // Screens are destroyed and events settled before the thread's database connections are
        // closed.
        window.reset();
        settleUi();
        ObjectDatabase::closeThreadConnections();
    }
    NavigationController *navigation() const { return tab->coordinator()->navigationController(); }
    template <typename Screen> Screen *rootScreen() const
    {
        const QList<ViewController *> stack = navigation()->viewControllers();
        // Null unless the stack holds exactly one screen of the requested type. A wrong root or an
        // extra pushed screen therefore fails the caller's assertion.
        return stack.size() == 1 ? qobject_cast<Screen *>(stack.first()) : nullptr;
    }
};

} // namespace

TEST(DashboardTabs, TheFormsTabStartsOnItsDashboardAndAnswersItsTaps)
{
    StartedTab<TabOneCoordinator> t;
    storeTemplate(Constants::NavBar::allFormsTitle());
    storeTemplate("Inspection");
    t.start();
    auto *dashboard = t.rootScreen<PeloraDashboardViewController>();
    ASSERT_NE(dashboard, nullptr);
    const auto &children = t.tab->coordinator()->childCoordinators();
    // Exactly one child, the dashboard's, before any tap.
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(dashboard->coordinator(), children.front());
    EXPECT_EQ(dashboard->coordinatorDelegate(), std::dynamic_pointer_cast<PeloraDashboardCoordinatorDelegate>(t.tab));
    EXPECT_EQ(dashboard->modalPresentationStyle(), PresentationStyle::CurrentContext);

    // "All Forms", then the template named like it, then "Inspection": the
    // first pushes the list of all forms, each other tile its own template's.
    const std::optional<QString> listed[] = {std::nullopt, Constants::NavBar::allFormsTitle(),
                                             QStringLiteral("Inspection")};
    // Tile i is expected to push a list whose template name is listed[i]. The all-forms tile gives
    // nullopt, and the template titled like it gives its own name.
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(dashboard->gridView()->cellAt(i), Qt::LeftButton);
        settleUi();
        auto *list = qobject_cast<PeloraFormVistrel *>(t.navigation()->topViewController());
        ASSERT_NE(list, nullptr) << i;
        EXPECT_EQ(list->templateName(), listed[i]) << i;
        // The child count is 2 while the list is shown and back to 1 after the pop, so the list's
        // coordinator goes with its screen.
        EXPECT_EQ(t.tab->coordinator()->childCoordinators().size(), 2u);
        t.navigation()->popViewController();
        settleUi();
        EXPECT_EQ(t.tab->coordinator()->childCoordinators().size(), 1u);
    }
}

TEST(DashboardTabs, ThePDFTabStartsOnItsDashboardAndAnswersItsTapsAndThePlusButton)
{
    StartedTab<TabThreeCoordinator> t;
    makePDFFolder("Invoices", {"a.pdf"});
    t.start();
    auto *dashboard = t.rootScreen<PeloraPDFDashboardViewController>();
    ASSERT_NE(dashboard, nullptr);
    const auto &children = t.tab->coordinator()->childCoordinators();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(dashboard->coordinator(), children.front());
    EXPECT_EQ(dashboard->coordinatorDelegate(),
              std::dynamic_pointer_cast<PeloraPDFDashboardCoordinatorDelegate>(t.tab));

    // The tile pushes the folder's PDF list.
    QTest::mouseClick(dashboard->gridView()->cellAt(0), Qt::LeftButton);
    settleUi();
    // Exactly the dashboard plus the pushed PDF list.
    ASSERT_EQ(t.navigation()->viewControllers().size(), 2);
    auto *list = qobject_cast<PDFVistrel *>(t.navigation()->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->templateName(), "Invoices");
    EXPECT_EQ(t.tab->coordinator()->childCoordinators().size(), 2u);
    t.navigation()->popViewController();
    settleUi();
    EXPECT_EQ(t.tab->coordinator()->childCoordinators().size(), 1u);

    // "+" presents the new-folder screen.
    auto *plus = t.navigation()->navigationBar()->findChild<QToolButton *>("plusButton");
    ASSERT_NE(plus, nullptr);
    QTest::mouseClick(plus, Qt::LeftButton);
    settleUi();
    // The new-folder screen is presented, not pushed, and it adds a second child coordinator.
    EXPECT_NE(qobject_cast<PeloraPDFNewFolderViewController *>(t.navigation()->presentedViewController()), nullptr);
    EXPECT_EQ(t.tab->coordinator()->childCoordinators().size(), 2u);
}
