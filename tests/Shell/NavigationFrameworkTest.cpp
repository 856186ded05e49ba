/*
 * Exercises the navigation shell: a TabCoordinatorDecorator owns a tab bar as the window root,
 * each tab's PlaceholderTabCoordinator is wired to its own MainCoordinatorDecorator and navigation
 * controller, and ViewCoordinator links one screen to its coordinator and delegate. The tests
 * push, pop, present and dismiss screens, also under covers and on hidden tabs, and check that
 * each closed screen reports once through screenClosed, leaves its decorator's child list and is
 * released, which the console line "Tab1ViewController2 denint" marks. Most steps change the stack
 * on a later turn, so settleUi runs between them.
 */
#include "AppWindow.h"
#include "ConsoleLog.h"
#include "NavigationController.h"
#include "PlaceholderTabCoordinator.h"
#include "QtMessageCapture.h"
#include "RecordingScreen.h"
#include "Tab1ViewController1.h"
#include "Tab1ViewController2.h"
#include "Tab2ViewController1.h"
#include "Tab2ViewController2.h"
#include "TabBarController.h"
#include "TabCoordinatorDecorator.h"
#include "UiTestSupport.h"
#include "ViewCoordinator.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using TabOne = PlaceholderTabCoordinator<Tab1ViewController1, Tab1ViewController2>;
using TabTwo = PlaceholderTabCoordinator<Tab2ViewController1, Tab2ViewController2>;

// Counts the reports a screen makes, forwarding them to the tab coordinator.
class CountingTab : public TabOne {
public:
    // Counts screenClosed calls, then forwards to the tab coordinator, so the child list is still
    // updated.
    int closedReports = 0;
    void screenClosed(const std::shared_ptr<CoordinatorClient> &child) override
    {
        ++closedReports;
        TabOne::screenClosed(child);
    }
};

// Builds a shown window with two tabs; only the first one counts closing reports.
struct TwoTabs {
    AppWindow window;
    std::shared_ptr<TabCoordinatorDecorator> decorator = std::make_shared<TabCoordinatorDecorator>(&window);
    std::shared_ptr<CountingTab> one = std::make_shared<CountingTab>();
    std::shared_ptr<TabTwo> two = std::make_shared<TabTwo>();

    TwoTabs()
    {
        // The decorator is started first so the tab bar exists before the navigation controllers
        // are given to it.
        decorator->start();
        // Both tabs are held as MainCoordinateClient so one loop can give each its own decorator,
        // start it and add it as a child of the tab decorator.
        for (std::shared_ptr<MainCoordinateClient> tab : {std::shared_ptr<MainCoordinateClient>(one),
                                                          std::shared_ptr<MainCoordinateClient>(two)}) {
            tab->setCoordinator(std::make_shared<MainCoordinatorDecorator>());
            tab->start();
            decorator->children.push_back(tab);
        }
        decorator->tabBarController()->setViewControllers(
            {one->coordinator()->navigationController(), two->coordinator()->navigationController()});
        window.show();
        settleUi();
    }
    NavigationController *navOne() const { return one->coordinator()->navigationController(); }
};

} // namespace

TEST(NavigationFramework, TheDecoratorStartMakesTheTabBarTheWindowRoot)
{
    TwoTabs t;
    EXPECT_EQ(t.window.rootViewController(), t.decorator->tabBarController());
    EXPECT_EQ(t.navOne(), t.one->coordinator()->navigationController()); // same object at every read
    ASSERT_EQ(t.navOne()->viewControllers().size(), 1);
    EXPECT_NE(qobject_cast<Tab1ViewController1 *>(t.navOne()->topViewController()), nullptr);
    // The tab's decorator starts with one child coordinator, the root screen's.
    EXPECT_EQ(t.one->coordinator()->childCoordinators().size(), 1u);
}

TEST(NavigationFramework, ThePlaceholderScreensPaintTheirPlainColours)
{
    struct Case {
        const char *what;
        std::function<ViewController *()> make;
        QString colour;
    };
    const Case cases[] = {
        {"Tab1ViewController1", [] { return new Tab1ViewController1; }, "#ff0000"},
        {"Tab1ViewController2", [] { return new Tab1ViewController2; }, "#800080"},
        {"Tab2ViewController1", [] { return new Tab2ViewController1; }, "#ffff00"},
        {"Tab2ViewController2", [] { return new Tab2ViewController2; }, "#00ff00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<ViewController> screen(c.make());
        screen->resize(390, 844);
        screen->loadViewIfNeeded();
        // A corner, away from the "Push" button.
        EXPECT_EQ(screen->grab().toImage().pixelColor(10, 10).name(), c.colour);
    }
}

TEST(NavigationFramework, PushThenBackReportsTheClosingOnceAndReleasesTheScreen)
{
    TwoTabs t;
    ConsoleLog::Capture console;
    auto *push = t.navOne()->topViewController()->findChild<QPushButton *>("pushButton");
    ASSERT_NE(push, nullptr);
    QTest::mouseClick(push, Qt::LeftButton);
    settleUi();
    ASSERT_NE(qobject_cast<Tab1ViewController2 *>(t.navOne()->topViewController()), nullptr);
    // Pushing adds a second child coordinator beside the root one.
    EXPECT_EQ(t.one->coordinator()->childCoordinators().size(), 2u);

    // Switching tabs is not a closing.
    t.decorator->tabBarController()->setSelectedIndex(1);
    t.decorator->tabBarController()->setSelectedIndex(0);
    EXPECT_EQ(t.one->closedReports, 0);

    // Popping is the closing, so exactly one report must follow, and the pushed screen's child
    // coordinator goes.
    t.navOne()->popViewController();
    settleUi();
    EXPECT_EQ(t.one->closedReports, 1);
    EXPECT_EQ(t.one->coordinator()->childCoordinators().size(), 1u);
    EXPECT_TRUE(console.contains("Tab1ViewController2 denint"));
}

TEST(NavigationFramework, AChildScreenClosedInOrOutOfViewReportsOnceAndItsChildCoordinatorGoes)
{
    struct Case {
        const char *what;
        // Each case either pushes the screen or presents it full screen, then hides it in a
        // different way before closing it.
        PresentationStyle opened; // CurrentContext: pushed; FullScreen: presented
        std::function<void(TwoTabs &, ViewController *screen, QStringList *log)> hide;
    };
    // Puts a RecordingScreen named "cover" over the screen in the given style; the name lets the
    // test find it afterwards and dismiss it.
    const auto coverWith = [](PresentationStyle style) {
        return [style](TwoTabs &, ViewController *screen, QStringList *log) {
            auto *cover = new RecordingScreen("cover", log);
            cover->setModalPresentationStyle(style);
            screen->present(cover);
        };
    };
    const auto nothing = [](TwoTabs &, ViewController *, QStringList *) {};
    const Case cases[] = {
        {"popped in view", PresentationStyle::CurrentContext, nothing},
        {"popped under a presentation in its context", PresentationStyle::CurrentContext,
         coverWith(PresentationStyle::CurrentContext)},
        {"popped under a full-screen presentation", PresentationStyle::CurrentContext,
         coverWith(PresentationStyle::FullScreen)},
        {"popped on a tab not shown", PresentationStyle::CurrentContext,
         [](TwoTabs &t, ViewController *, QStringList *) { t.decorator->tabBarController()->setSelectedIndex(1); }},
        {"dismissed in view", PresentationStyle::FullScreen, nothing},
        {"dismissed under a presentation of its own", PresentationStyle::FullScreen,
         coverWith(PresentationStyle::FullScreen)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TwoTabs t;
        ConsoleLog::Capture console;
        QStringList log;
        const bool pushed = c.opened == PresentationStyle::CurrentContext;
        auto child = ViewCoordinator<Tab1ViewController2>::make(t.navOne(), t.one, c.opened);
        QPointer<Tab1ViewController2> screen = child->viewController();
        // The decorator holds the coordinator too, so removing it after closing is what releases
        // the screen.
        t.one->coordinator()->addChildCoordinator(child);
        pushed ? child->push() : child->present();
        settleUi();
        ASSERT_TRUE(screen->isAppeared());
        c.hide(t, screen, &log);
        settleUi();

        pushed ? child->pop() : child->dismiss();
        child.reset(); // the tab's decorator holds it alone now
        settleUi();
        EXPECT_EQ(t.one->closedReports, 1);
        EXPECT_EQ(t.one->coordinator()->childCoordinators().size(), 1u);
        // The screen is watched by QPointer, so deletion shows as null instead of a dangling
        // pointer.
        EXPECT_TRUE(screen.isNull());
        EXPECT_EQ(console.lines().count("Tab1ViewController2 denint"), 1);

        // What was put over it can still go, and the tab comes back.
        for (ViewController *cover : t.window.findChildren<ViewController *>("cover"))
            cover->dismiss();
        t.decorator->tabBarController()->setSelectedIndex(0);
        settleUi();
        EXPECT_EQ(t.navOne()->viewControllers().size(), 1);
        EXPECT_TRUE(t.navOne()->topViewController()->isAppeared());
        EXPECT_EQ(t.one->closedReports, 1);
    }
}

TEST(NavigationFramework, PoppingAChildFromTheMiddleOfTheStackTakesItAndEverythingAboveItOff)
{
    TwoTabs t;
    ConsoleLog::Capture console;
    // Each pushTapped pushes one more screen, giving a stack of three and three child
    // coordinators.
    t.one->pushTapped(nullptr);
    t.one->pushTapped(nullptr);
    settleUi();
    const auto &children = t.one->coordinator()->childCoordinators();
    ASSERT_EQ(children.size(), 3u);
    ASSERT_EQ(t.navOne()->viewControllers().size(), 3);
    ViewController *root = t.navOne()->viewControllers().first();
    // The root child is copied now because children refers to the live list, which shrinks after
    // the pop.
    const std::shared_ptr<CoordinatorClient> rootChild = children[0];

    // Popping the middle child also removes the screen above it.
    children[1]->pop(); // the stack changes on the next turn
    settleUi();
    EXPECT_EQ(t.navOne()->viewControllers(), QList<ViewController *>({root}));
    EXPECT_TRUE(root->isAppeared());
    // Both screens taken off report their closing, once each.
    EXPECT_EQ(t.one->closedReports, 2);
    EXPECT_EQ(t.one->coordinator()->childCoordinators(), std::vector<std::shared_ptr<CoordinatorClient>>({rootChild}));
    EXPECT_EQ(console.lines().count("Tab1ViewController2 denint"), 2);
}

TEST(NavigationFramework, RemovingNoneOrAnUnknownChildChangesNothing)
{
    TwoTabs t;
    auto decorator = t.one->coordinator();
    const auto before = decorator->childCoordinators();
    // Neither a null child nor one that was never added may change the list.
    decorator->removeChildCoordinator(nullptr);
    auto stranger = ViewCoordinator<Tab1ViewController2>::make(t.navOne(), t.one, PresentationStyle::CurrentContext);
    decorator->removeChildCoordinator(stranger);
    EXPECT_EQ(decorator->childCoordinators(), before);
}

TEST(NavigationFramework, ViewCoordinatorWiresTheScreenAndPresentsInItsStyle)
{
    TwoTabs t;
    // OverCurrentContext is used so the test can check the style is copied onto the screen.
    auto child = ViewCoordinator<Tab1ViewController2>::make(t.navOne(), t.one, PresentationStyle::OverCurrentContext);
    Tab1ViewController2 *screen = child->viewController();
    EXPECT_EQ(screen->coordinator(), child);
    // The delegate is the tab itself, cast to the screen's delegate interface.
    EXPECT_EQ(screen->coordinatorDelegate(), std::dynamic_pointer_cast<Tab1ViewController2CoordinatorDelegate>(
                                                 std::shared_ptr<MainCoordinateClient>(t.one)));
    EXPECT_EQ(screen->modalPresentationStyle(), PresentationStyle::OverCurrentContext);
    child->present();
    settleUi();
    EXPECT_EQ(child->viewController(), screen);
    EXPECT_EQ(t.navOne()->presentedViewController(), screen);
    EXPECT_TRUE(screen->isAppeared());
    child->dismiss();
    settleUi();
    EXPECT_EQ(t.navOne()->presentedViewController(), nullptr);
    EXPECT_EQ(t.one->closedReports, 1); // the dismissed screen reports its closing
}

TEST(NavigationFramework, PoppingAChildTakesItsScreenOffTheStack)
{
    TwoTabs t;
    auto child = ViewCoordinator<Tab1ViewController2>::make(t.navOne(), t.one, PresentationStyle::CurrentContext);
    child->push();
    settleUi();
    EXPECT_EQ(t.navOne()->viewControllers().size(), 2);
    child->pop();
    settleUi();
    EXPECT_EQ(t.navOne()->viewControllers().size(), 1);
    // Popping takes the screen off the stack but not out of its coordinator.
    ASSERT_NE(child->viewController(), nullptr); // still held by its coordinator
}

TEST(NavigationFramework, DismissingAChildTakesItsScreenDownAlsoWhileItPresentsAnother)
{
    TwoTabs t;
    auto child = ViewCoordinator<Tab1ViewController2>::make(t.navOne(), t.one, PresentationStyle::CurrentContext);
    child->present();
    settleUi();
    QStringList log;
    auto *picker = new RecordingScreen("picker", &log);
    picker->setModalPresentationStyle(PresentationStyle::OverCurrentContext);
    // The picker is presented over the child's own screen, so dismissing the child must also
    // remove the picker.
    child->viewController()->present(picker);
    settleUi();
    child->dismiss();
    settleUi();
    EXPECT_EQ(t.navOne()->presentedViewController(), nullptr);
    EXPECT_EQ(t.one->closedReports, 1);
    // The picker sees itself removed, not only hidden.
    EXPECT_TRUE(log.contains("picker.didDisappear(removing)"));
    EXPECT_TRUE(t.navOne()->isAppeared());
}

TEST(NavigationFramework, ADelegateThatDoesNotAnswerTheScreenIsReportedAndLeftUnset)
{
    TwoTabs t;
    QtMessageCapture messages;
    // The second tab answers the Tab2 screens only.
    auto child = ViewCoordinator<Tab1ViewController2>::make(t.navOne(), t.two, PresentationStyle::CurrentContext);
    EXPECT_EQ(child->viewController()->coordinatorDelegate(), nullptr);
    EXPECT_TRUE(messages.contains(QtWarningMsg, "Tab1ViewController2"));

    messages.messages.clear();
    // With no delegate passed, no warning is expected.
    ViewCoordinator<Tab1ViewController2>::make(t.navOne(), nullptr, PresentationStyle::CurrentContext);
    EXPECT_TRUE(messages.messages.isEmpty()); // no delegate at all is a choice, not a fault
}
