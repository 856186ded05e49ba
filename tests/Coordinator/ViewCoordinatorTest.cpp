/*
 * Checks that a ViewCoordinator and its screen go away once the screen closes, however it closes
 * and whether or not the screen tells its parent tab. A Stage builds a window whose root is the
 * tab coordinator's navigation controller, holding one root screen. Each case makes a child
 * coordinator, adds it to the tab, opens its screen by push or presentation, closes it and drops
 * the test's own reference. The case then expects no child coordinators, an expired coordinator, a
 * destroyed screen and the root screen showing again. Covering a screen or removing the tab first
 * must not count as closing.
 */
#include "ViewCoordinator.h"
#include "AppWindow.h"
#include "CoordinateableView.h"
#include "MainCoordinateClient.h"
#include "MainCoordinatorDecorator.h"
#include "NavigationBar.h"
#include "NavigationController.h"
#include "RecordingScreen.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Interface through which a screen tells its coordinator's owner that it has closed.
class ClosingDelegate {
public:
    virtual ~ClosingDelegate() = default;
    virtual void screenClosed(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
};

// Reports its closing when it leaves its stack or presentation, as the
// app's screens do.
class ReportingScreen : public RecordingScreen, public CoordinateableView<ClosingDelegate> {
public:
    ReportingScreen() : RecordingScreen("reporting", nullptr) {}
    // Reports only disappearances that remove the screen, not ones where it is merely covered, and
    // makes no report without a delegate.
    void viewDidDisappear(bool removing) override
    {
        if (removing)
            if (auto delegate = coordinatorDelegate())
                delegate->screenClosed(coordinator());
    }
};

// Forgets to report its closing.
class SilentScreen : public RecordingScreen, public CoordinateableView<ClosingDelegate> {
public:
    SilentScreen() : RecordingScreen("silent", nullptr) {}
};

class Tab : public MainCoordinateClient, public ClosingDelegate {
public:
    // Counts screenClosed calls so a test can check that each closing is reported once.
    int reports = 0;
    void start() override {}
    // Checks the child is still listed when the report arrives, then removes it.
    void screenClosed(const std::shared_ptr<CoordinatorClient> &child) override
    {
        ++reports;
        // Still there when the report comes: the tab can find and close it.
        EXPECT_NE(
            std::find(coordinator()->childCoordinators().begin(), coordinator()->childCoordinators().end(), child),
            coordinator()->childCoordinators().end());
        coordinator()->removeChildCoordinator(child);
    }
};

struct Stage {
    AppWindow window;
    std::shared_ptr<Tab> tab = std::make_shared<Tab>();
    // Kept so cases can rebuild the stack with it and check that it shows again.
    RecordingScreen *root = new RecordingScreen("root", nullptr);

    Stage()
    {
        tab->setCoordinator(std::make_shared<MainCoordinatorDecorator>());
        nav()->setViewControllers({root});
        window.setRootViewController(nav());
        window.show();
        // Lets the window and stack finish showing before any case pushes onto them.
        settleUi();
    }
    NavigationController *nav() const { return tab->coordinator()->navigationController(); }
    std::size_t children() const { return tab->coordinator()->childCoordinators().size(); }
};

// Runs each way of closing against a fresh Stage. reports says whether the Screen type calls
// screenClosed, so the expected count is 1 or 0.
template <typename Screen> void closesAndLeaves(bool reports)
{
    struct Case {
        const char *what;
        PresentationStyle style;
        std::function<void(Stage &, const std::shared_ptr<ViewCoordinator<Screen>> &)> open;
        std::function<void(Stage &, const std::shared_ptr<ViewCoordinator<Screen>> &)> close;
    };
    const Case cases[] = {
        {"pushed, popped by its coordinator", PresentationStyle::CurrentContext,
         [](Stage &, const auto &c) { c->push(); }, [](Stage &, const auto &c) { c->pop(); }},
        {"pushed, Back tapped", PresentationStyle::CurrentContext, [](Stage &, const auto &c) { c->push(); },
         [](Stage &s, const auto &) { s.nav()->navigationBar()->backButton()->click(); }},
        {"pushed, stack replaced", PresentationStyle::CurrentContext, [](Stage &, const auto &c) { c->push(); },
         [](Stage &s, const auto &) { s.nav()->setViewControllers({s.root}); }},
        {"presented, dismissed by its coordinator", PresentationStyle::CurrentContext,
         [](Stage &, const auto &c) { c->present(); }, [](Stage &, const auto &c) { c->dismiss(); }},
        {"presented full screen, dismissed by itself", PresentationStyle::FullScreen,
         [](Stage &, const auto &c) { c->present(); }, [](Stage &, const auto &c) { c->viewController()->dismiss(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Stage s;
        auto child = ViewCoordinator<Screen>::make(s.nav(), s.tab, c.style);
        // A QPointer becomes null when the screen object is deleted, which is how the end of each
        // case sees it was destroyed.
        QPointer<Screen> screen = child->viewController();
        s.tab->coordinator()->addChildCoordinator(child);
        EXPECT_EQ(child->parentCoordinator(), s.tab->coordinator().get());
        c.open(s, child);
        settleUi();
        ASSERT_TRUE(screen->isAppeared());
        // Taken before closing, because the test then drops its own shared pointer and only the
        // coordinator's other holders could keep it alive.
        std::weak_ptr<ViewCoordinator<Screen>> weak = child;
        c.close(s, child);
        // Released before settling, so the expiry check below depends only on what the closing
        // did.
        child.reset();
        settleUi();
        EXPECT_EQ(s.tab->reports, reports ? 1 : 0);
        EXPECT_EQ(s.children(), 0u);
        EXPECT_TRUE(weak.expired());
        EXPECT_TRUE(screen.isNull()); // no hidden, parentless screen left behind
        EXPECT_TRUE(s.root->isAppeared());
    }
}

} // namespace

TEST(ViewCoordinator, AScreenThatReportsItsClosingIsReportedOnceAndItsCoordinatorGoes)
{
    closesAndLeaves<ReportingScreen>(true);
}

TEST(ViewCoordinator, AScreenThatForgetsToReportStillTakesItsCoordinatorWithIt)
{
    closesAndLeaves<SilentScreen>(false);
}

TEST(ViewCoordinator, CoveredOrSwitchedAwayIsNotClosedAndAChildOutlivingItsTabIsSafe)
{
    Stage s;
    auto child = ViewCoordinator<SilentScreen>::make(s.nav(), s.tab, PresentationStyle::CurrentContext);
    s.tab->coordinator()->addChildCoordinator(child);
    child->push();
    settleUi();
    // Covered by a push, or by a presentation: still open.
    s.nav()->pushViewController(new RecordingScreen("above", nullptr));
    settleUi();
    child->viewController()->present(new RecordingScreen("cover", nullptr));
    settleUi();
    EXPECT_EQ(s.children(), 1u);

    // The tab goes first; the child, held elsewhere, closes later.
    QPointer<SilentScreen> screen = child->viewController();
    s.nav()->setViewControllers({s.root});
    // Removing the tab's coordinator clears the child's parent while the test still holds the
    // child.
    s.tab->setCoordinator(nullptr);
    EXPECT_EQ(child->parentCoordinator(), nullptr);
    settleUi();
    // The screen has left the stack but lives on while its coordinator does; releasing the last
    // holder then destroys both.
    EXPECT_FALSE(screen.isNull()); // its coordinator still holds it
    child.reset();
    settleUi();
    EXPECT_TRUE(screen.isNull());
}
