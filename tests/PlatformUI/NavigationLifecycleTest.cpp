/*
 * Checks that navigation and tab containers deliver the screen lifecycle in a fixed order and
 * release screens at the right moment. Each RecordingScreen appends "name.event" entries to a
 * shared QStringList, and tests compare that log after settleUi. Stack and tab changes take effect
 * at once, while most lifecycle calls arrive only once settleUi lets the next turn run. Deletion
 * is observed through the callback given to RecordingScreen, and ScreenHandle keeps a screen alive
 * past its pop.
 */
#include "AppWindow.h"
#include "NavigationBar.h"
#include "NavigationController.h"
#include "PresentationStyle.h"
#include "RecordingScreen.h"
#include "ScreenHandle.h"
#include "TabBar.h"
#include "TabBarController.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// A shown window whose root is an empty NavigationController, settled before any test step runs.
struct Shown {
    // Declared first so it is destroyed last: screens keep a pointer to it and may still log while
    // the window is torn down.
    QStringList log;
    // Owned here, so the window and everything under it go away at the end of each test or loop
    // iteration.
    std::unique_ptr<AppWindow> window = std::make_unique<AppWindow>();
    NavigationController *nav = new NavigationController;

    Shown()
    {
        window->setRootViewController(nav);
        window->show();
        settleUi();
    }
};

} // namespace

TEST(NavigationLifecycle, PushThenPopCallsTheLifecycleInOrderAndRemovesOnlyOnPop)
{
    Shown s;
    auto *root = new RecordingScreen("root", &s.log);
    s.nav->setViewControllers({root});
    settleUi();
    // The first screen on a shown stack only loads and appears; nothing is below it to disappear.
    EXPECT_EQ(s.log, (QStringList{"root.didLoad", "root.willAppear", "root.didAppear"}));

    s.log.clear();
    auto *second = new RecordingScreen("second", &s.log);
    s.nav->pushViewController(second);
    EXPECT_EQ(s.nav->topViewController(), second); // the stack changes at once
    EXPECT_TRUE(s.log.isEmpty());                  // the screen loads on the next turn
    settleUi();
    // The new screen loads before anything else, then the will calls of both screens come before
    // either did call.
    EXPECT_EQ(s.log, (QStringList{"second.didLoad", "root.willDisappear", "second.willAppear",
                                  "root.didDisappear", "second.didAppear"}));

    s.log.clear();
    s.nav->popViewController();
    settleUi();
    // Only a pop tags the leaving screen's disappear calls with "(removing)", and its "removed"
    // comes last, after the uncovered screen has appeared.
    EXPECT_EQ(s.log, (QStringList{"second.willDisappear(removing)", "root.willAppear", "second.didDisappear(removing)",
                                  "root.didAppear", "second.removed"}));
    EXPECT_EQ(s.log.filter("removing").size(), 2); // once will, once did: one removal
}

TEST(NavigationLifecycle, AScreenPoppedWhileOutOfViewIsToldOnceThatItIsRemovedAndIsReleased)
{
    // Each case pops "top" while the stack is out of view; "top" got its
    // disappear calls when it went out of view, so the pop only tells it
    // that it is removed.
    struct Case {
        const char *what;
        std::function<void(Shown &, RecordingScreen *top)> hide;
    };
    // Builds a hide step that presents a fresh "cover" screen from top with the given style.
    const auto coverWith = [](PresentationStyle style) {
        return [style](Shown &s, RecordingScreen *top) {
            auto *cover = new RecordingScreen("cover", &s.log);
            cover->setModalPresentationStyle(style);
            top->present(cover);
        };
    };
    const Case cases[] = {
        {"covered full screen", coverWith(PresentationStyle::FullScreen)},
        {"covered in its context", coverWith(PresentationStyle::CurrentContext)},
        {"on a tab not shown",
         [](Shown &s, RecordingScreen *) {
             // The stack moves into the first tab; the second one is shown.
             ScreenHandle<NavigationController> keep(s.nav); // while the window lets go of it
             auto *tabs = new TabBarController;
             s.window->setRootViewController(tabs);
             settleUi();
             tabs->setViewControllers({s.nav, new RecordingScreen("other", &s.log)});
             settleUi();
             settleUi();
             // Showing the second tab takes the first tab, and the stack inside it, out of view.
             tabs->setSelectedIndex(1);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Shown s;
        bool deleted = false;
        s.nav->setViewControllers({new RecordingScreen("root", &s.log)});
        // The callback runs when "top" is deleted, so it reports the release.
        auto *top = new RecordingScreen("top", &s.log, [&] { deleted = true; });
        s.nav->pushViewController(top);
        settleUi();
        c.hide(s, top);
        settleUi();
        // ASSERT returns from the whole test, so a case that fails to hide the stack also skips
        // the cases after it.
        ASSERT_FALSE(top->isAppeared());
        ASSERT_FALSE(s.nav->isAppeared());

        s.log.clear();
        s.nav->popViewController();
        settleUi();
        // Exactly one entry: no disappear calls are repeated, and the root that comes back into
        // the hidden stack gets no appear calls.
        EXPECT_EQ(s.log, QStringList({"top.removed"}));
        EXPECT_TRUE(deleted);
        EXPECT_EQ(s.nav->viewControllers().size(), 1);
    }
}

TEST(NavigationLifecycle, ScreensTakenFromBelowTheTopAreToldThatTheyAreRemovedWithoutDisappearCalls)
{
    Shown s;
    s.nav->setViewControllers({new RecordingScreen("root", &s.log)});
    s.nav->pushViewController(new RecordingScreen("middle", &s.log));
    s.nav->pushViewController(new RecordingScreen("top", &s.log));
    settleUi();
    s.log.clear();
    s.nav->popToRootViewController();
    settleUi();
    // Only the visible top gets disappear calls; "middle" never appeared, so it is only told it is
    // removed, before "top".
    EXPECT_EQ(s.log, (QStringList{"top.willDisappear(removing)", "root.willAppear", "top.didDisappear(removing)",
                                  "root.didAppear", "middle.removed", "top.removed"}));
}

TEST(NavigationLifecycle, InputsSetRightAfterAPushArriveBeforeTheScreenLoads)
{
    Shown s;
    s.nav->setViewControllers({new RecordingScreen("root", &s.log)});
    settleUi();
    auto *pushed = new RecordingScreen("pushed", &s.log);
    s.nav->pushViewController(pushed);
    // The push has not loaded the view yet, which leaves a window in which the caller can still
    // set its inputs.
    EXPECT_FALSE(pushed->isViewLoaded());
    pushed->setTitle("input");
    settleUi();
    EXPECT_TRUE(pushed->isViewLoaded());
    // The bar shows the title set before loading, so the input reached the screen in time.
    EXPECT_EQ(s.nav->navigationBar()->titleLabel()->text(), "input");
}

TEST(NavigationLifecycle, BackButtonPopsAndAPoppedUnheldScreenIsDeleted)
{
    Shown s;
    bool deleted = false;
    s.nav->setViewControllers({new RecordingScreen("root", &s.log)});
    s.nav->pushViewController(new RecordingScreen("top", &s.log, [&] { deleted = true; }));
    settleUi();
    // With two screens on the stack the back button is shown.
    ASSERT_FALSE(s.nav->navigationBar()->backButton()->isHidden());
    QTest::mouseClick(s.nav->navigationBar()->backButton(), Qt::LeftButton);
    settleUi();
    EXPECT_EQ(s.nav->viewControllers().size(), 1);
    // Nothing else holds the popped screen, so it is deleted once the UI settles.
    EXPECT_TRUE(deleted);
    // Back at a single screen, the button is hidden again.
    EXPECT_TRUE(s.nav->navigationBar()->backButton()->isHidden());
}

TEST(NavigationLifecycle, BarButtonsSetWhileTheBarIsShownGetRoomAndTaps)
{
    Shown s;
    auto *screen = new RecordingScreen("root", &s.log);
    s.nav->setViewControllers({screen});
    settleUi();
    int taps = 0;
    BarButtonItem plus;
    // A 24x24 icon gives the button something to draw, so it gets a nonzero size.
    plus.icon = QIcon(QPixmap(24, 24));
    plus.objectName = "plusButton";
    plus.action = [&] { ++taps; };
    screen->navigationItem().rightItems = {plus};
    // The item is edited in place, and this call tells the bar to rebuild from it while it is
    // shown.
    screen->navigationItemChanged();
    auto *button = s.nav->navigationBar()->findChild<QToolButton *>("plusButton");
    ASSERT_NE(button, nullptr);
    EXPECT_GT(button->width(), 0);
    // The button's centre, mapped into the bar, must lie inside the bar, so it got room rather
    // than being laid out off its edge.
    EXPECT_TRUE(s.nav->navigationBar()->rect().contains(button->mapTo(s.nav->navigationBar(), button->rect().center())));
    // No settleUi before the check: a click runs the action at once.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST(NavigationLifecycle, AHeldScreenSurvivesItsPopUntilTheHoldEnds)
{
    Shown s;
    bool deleted = false;
    s.nav->setViewControllers({new RecordingScreen("root", &s.log)});
    auto held = std::make_unique<ScreenHandle<RecordingScreen>>(
        new RecordingScreen("held", &s.log, [&] { deleted = true; }));
    s.nav->pushViewController(held->get());
    settleUi();
    s.nav->popViewController();
    settleUi();
    // The ScreenHandle still holds it, so the pop does not delete it.
    EXPECT_FALSE(deleted);
    held.reset();
    settleUi();
    // Ending the hold lets the popped screen be deleted on the next settle.
    EXPECT_TRUE(deleted);
}

TEST(NavigationLifecycle, TabSwitchDisappearsWithoutRemovingAndCoveredScreensAreNotRemoved)
{
    QStringList log;
    AppWindow window;
    auto *tabs = new TabBarController;
    auto *navA = new NavigationController(new RecordingScreen("a", &log));
    auto *navB = new NavigationController(new RecordingScreen("b", &log));
    navA->setTitle("A");
    navB->setTitle("B");
    tabs->setViewControllers({navA, navB});
    window.setRootViewController(tabs);
    window.show();
    settleUi();
    // Only the selected tab's screen loads at start; "b" gets no calls while its tab is hidden.
    EXPECT_EQ(log, (QStringList{"a.didLoad", "a.willAppear", "a.didAppear"}));
    // The tab button takes its text from the container's title.
    EXPECT_EQ(tabs->tabBar()->button(1)->text(), "B");

    log.clear();
    QTest::mouseClick(tabs->tabBar()->button(1), Qt::LeftButton);
    settleUi();
    // A tab switch loads "b" first and tags no disappear call with "(removing)"; "a" stays in its
    // tab.
    EXPECT_EQ(log, (QStringList{"b.didLoad", "a.willDisappear", "b.willAppear", "a.didDisappear", "b.didAppear"}));
    EXPECT_EQ(tabs->selectedIndex(), 1);

    log.clear();
    tabs->setSelectedIndex(0);
    // Checked without settleUi: switching to already loaded screens delivers the calls before
    // setSelectedIndex returns.
    EXPECT_EQ(log, (QStringList{"b.willDisappear", "a.willAppear", "b.didDisappear", "a.didAppear"}));
}

TEST(NavigationLifecycle, AFormerRootTakenIntoAnotherContainerStaysThere)
{
    QStringList log;
    AppWindow window;
    auto *first = new RecordingScreen("first", &log);
    window.setRootViewController(first);
    window.show();
    settleUi();
    // In one turn: a new root, and the old one becomes its first tab.
    auto *tabs = new TabBarController;
    // Replacing the root and adopting the old root happen in one turn, before anything settles.
    window.setRootViewController(tabs);
    tabs->setViewControllers({first, new RecordingScreen("second", &log)});
    settleUi();
    EXPECT_EQ(first->parentViewController(), tabs);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isAppeared());
    EXPECT_FALSE(log.contains("first.removed"));
    // One more willAppear than willDisappear means the calls balance out with "first" ending on
    // screen; the log is printed if this fails.
    EXPECT_EQ(log.count("first.willAppear"), log.count("first.willDisappear") + 1) << log.join(", ").toStdString();
}

TEST(NavigationLifecycle, ScreensInAnUnselectedTabGetNoCallsUntilTheirTabShows)
{
    QStringList log;
    AppWindow window;
    auto *tabs = new TabBarController;
    auto *navA = new NavigationController(new RecordingScreen("a", &log));
    auto *navB = new NavigationController(new RecordingScreen("b", &log));
    tabs->setViewControllers({navA, navB});
    window.setRootViewController(tabs);
    window.show();
    settleUi();
    log.clear();
    navB->pushViewController(new RecordingScreen("b2", &log));
    // Even after settling, a push in the hidden tab loads nothing and logs nothing.
    settleUi();
    EXPECT_TRUE(log.isEmpty());
    tabs->setSelectedIndex(1);
    // Selecting the tab gives the calls at once; the pushed screen loads, and "b" under it never
    // gets a call.
    EXPECT_EQ(log, (QStringList{"b2.didLoad", "a.willDisappear", "b2.willAppear", "a.didDisappear",
                                "b2.didAppear"}));
}

TEST(NavigationLifecycle, DeletingAScreenWithAnEmbeddedChildDetachesTheChildFirst)
{
    QStringList log;
    auto parent = std::make_unique<RecordingScreen>("parent", &log);
    // Starts true so the test fails if the deletion callback never runs.
    bool childSawParent = true;
    RecordingScreen *child = nullptr;
    // The lambda reads child by reference, so it sees the pointer assigned on this line when it
    // runs on deletion.
    child = new RecordingScreen("child", &log, [&] { childSawParent = child->parentViewController() != nullptr; });
    parent->addChildViewController(child);
    ASSERT_EQ(child->parentViewController(), parent.get());
    parent.reset();
    // The child was detached from its parent before its deletion callback ran.
    EXPECT_FALSE(childSawParent);
}

TEST(NavigationLifecycle, DeletingAContainerDetachesTheScreensItShowsFirst)
{
    struct Case {
        const char *container;
        // Builds a container that shows the given screen.
        std::function<std::unique_ptr<ViewController>(ViewController *shown)> make;
    };
    const Case cases[] = {
        {"navigation",
         [](ViewController *shown) { return std::make_unique<NavigationController>(shown); }},
        {"tabs",
         [](ViewController *shown) {
             auto tabs = std::make_unique<TabBarController>();
             tabs->setViewControllers({shown});
             return tabs;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.container);
        QStringList log;
        bool shownSawParent = true;
        RecordingScreen *shown = nullptr;
        shown = new RecordingScreen("shown", &log, [&] { shownSawParent = shown->parentViewController() != nullptr; });
        std::unique_ptr<ViewController> container = c.make(shown);
        // An embedded child too, so the container has a child list to reach into.
        container->addChildViewController(new RecordingScreen("embedded", &log));
        // Either container must have adopted the shown screen as its child.
        ASSERT_EQ(shown->parentViewController(), container.get());
        container.reset();
        // The container detached the screen it shows before that screen's deletion callback ran.
        EXPECT_FALSE(shownSawParent);
    }
}

TEST(NavigationLifecycle, NewBarButtonsReplaceTheOldOnesAtOnceAlsoWhenAnOldOnesTapAsksForThem)
{
    Shown s;
    auto *screen = new RecordingScreen("root", &s.log);
    s.nav->setViewControllers({screen});
    settleUi();
    QStringList taps;
    // Held by reference so each tap's action can call it again to install the next round's button.
    std::function<void(int)> show = [&](int round) {
        BarButtonItem edit;
        edit.title = "Edit";
        // round is copied, since the show call that made this button has returned by the time it
        // is tapped.
        edit.action = [&, round] {
            taps << QString::number(round);
            show(round + 1); // the tap changes the bar, as an "Edit" / "Done" pair does
        };
        screen->navigationItem().rightItems = {edit};
        screen->navigationItemChanged();
    };
    show(1);
    for (int i = 0; i < 2; ++i) {
        // Exactly one match means the old button left the bar at once, even though it was replaced
        // from inside its own tap.
        const auto buttons = s.nav->navigationBar()->findChildren<QToolButton *>("barButton:Edit");
        ASSERT_EQ(buttons.size(), 1);
        QTest::mouseClick(buttons.first(), Qt::LeftButton);
    }
    // The second click reached the new button, not the one it replaced.
    EXPECT_EQ(taps, QStringList({"1", "2"}));
    settleUi();
}
