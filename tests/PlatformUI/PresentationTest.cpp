/*
 * Checks modal presentation between RecordingScreens shown inside a navigation stack. Stage builds
 * a shown window with a NavigationController rooted at "root" and clears the log, so each test
 * sees only its own entries. Tests cover the covering styles, OverCurrentContext, chains of
 * presentations, dismissal completions, presenters that go away, and present and dismiss calls
 * repeated within one turn. The presented and presenting links change at once, while the lifecycle
 * calls arrive after settleUi.
 */
#include "AppWindow.h"
#include "NavigationController.h"
#include "RecordingScreen.h"
#include "ScreenHandle.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

struct Stage {
    // Declared first so it outlives the window, whose screens still log while they are torn down.
    QStringList log;
    std::unique_ptr<AppWindow> window = std::make_unique<AppWindow>();
    RecordingScreen *root = new RecordingScreen("root", &log);
    NavigationController *nav = new NavigationController(root);

    Stage()
    {
        window->setRootViewController(nav);
        window->show();
        settleUi();
        // Drops the root's load and appear entries, so tests start from an empty log.
        log.clear();
    }
    // A screen pushed above the root and shown.
    RecordingScreen *push(const QString &name)
    {
        auto *screen = new RecordingScreen(name, &log);
        nav->pushViewController(screen);
        settleUi();
        return screen;
    }
    // "first" over the root, "second" over "first", both full screen and shown.
    std::pair<RecordingScreen *, RecordingScreen *> presentTwoFullScreens()
    {
        auto *first = new RecordingScreen("first", &log);
        auto *second = new RecordingScreen("second", &log);
        root->present(first);
        settleUi();
        // Only the second presentation is left in the log the caller sees.
        log.clear();
        first->present(second);
        settleUi();
        return {first, second};
    }
};

} // namespace

TEST(Presentation, CoveringStylesMakeThePresenterDisappearAndComeBackWithoutRemoval)
{
    for (PresentationStyle style : {PresentationStyle::FullScreen, PresentationStyle::CurrentContext}) {
        Stage s;
        auto *modal = new RecordingScreen("modal", &s.log);
        modal->setModalPresentationStyle(style);
        s.root->present(modal);
        EXPECT_EQ(s.root->presentedViewController(), modal);
        settleUi();
        // A covering style makes the presenter disappear, with the will calls of both screens
        // coming before their did calls.
        EXPECT_EQ(s.log, (QStringList{"modal.didLoad", "root.willDisappear", "modal.willAppear",
                                      "root.didDisappear", "modal.didAppear"}));
        // Both covering styles give the modal the whole window's rect.
        EXPECT_EQ(modal->geometry(), s.window->rect());

        s.log.clear();
        modal->dismiss();
        EXPECT_EQ(s.root->presentedViewController(), nullptr); // state changes at once
        settleUi();
        // The modal's disappear calls carry "(removing)" and its "removed" comes last; the
        // presenter comes back with no load call.
        EXPECT_EQ(s.log, (QStringList{"modal.willDisappear(removing)", "root.willAppear",
                                      "modal.didDisappear(removing)", "root.didAppear", "modal.removed"}));
    }
}

TEST(Presentation, OverCurrentContextKeepsThePresenterOnScreen)
{
    Stage s;
    auto *dialog = new RecordingScreen("dialog", &s.log);
    dialog->setModalPresentationStyle(PresentationStyle::OverCurrentContext);
    s.root->present(dialog);
    settleUi();
    // The presenter gets no calls and stays appeared.
    EXPECT_EQ(s.log, (QStringList{"dialog.didLoad", "dialog.willAppear", "dialog.didAppear"}));
    EXPECT_TRUE(s.root->isAppeared());
    // With no fill of its own, what lies under it shows through.
    EXPECT_FALSE(dialog->autoFillBackground()); // what lies under it shows through
    s.log.clear();
    s.root->dismiss(); // the presenter may dismiss what it presents
    settleUi();
    EXPECT_EQ(s.log,
              (QStringList{"dialog.willDisappear(removing)", "dialog.didDisappear(removing)", "dialog.removed"}));
}

TEST(Presentation, DismissCompletionRunsAfterTheScreenLeftAndItIsDeleted)
{
    Stage s;
    bool deleted = false;
    auto *modal = new RecordingScreen("modal", &s.log, [&] { deleted = true; });
    s.root->present(modal);
    settleUi();
    int completions = 0;
    modal->dismiss([&] {
        ++completions;
        // Inside the completion the removal calls have already run.
        EXPECT_TRUE(s.log.contains("modal.didDisappear(removing)"));
    });
    settleUi();
    EXPECT_EQ(completions, 1);
    // Nothing else holds the modal, so the dismissal deletes it.
    EXPECT_TRUE(deleted);
}

TEST(Presentation, PresentingWhilePresentingStacksOnTopAndDismissTakesDownTheChain)
{
    Stage s;
    auto *first = new RecordingScreen("first", &s.log);
    auto *second = new RecordingScreen("second", &s.log);
    first->setModalPresentationStyle(PresentationStyle::OverCurrentContext);
    second->setModalPresentationStyle(PresentationStyle::OverCurrentContext);
    s.root->present(first);
    s.root->present(second);
    // The second presentation goes on top of the first, not beside it.
    EXPECT_EQ(first->presentedViewController(), second);
    settleUi();
    // Dismissing from the root takes down the whole chain.
    s.root->dismiss();
    settleUi();
    EXPECT_EQ(s.root->presentedViewController(), nullptr);
    EXPECT_TRUE(s.log.contains("second.didDisappear(removing)"));
    EXPECT_TRUE(s.log.contains("first.didDisappear(removing)"));
}

TEST(Presentation, AScreenCoveredByAnotherPresentationLeavesViewAndComesBackWhenItIsDismissed)
{
    Stage s;
    const auto [first, second] = s.presentTwoFullScreens();
    EXPECT_EQ(s.log, (QStringList{"second.didLoad", "first.willDisappear", "second.willAppear",
                                  "first.didDisappear", "second.didAppear"}));
    EXPECT_FALSE(first->isAppeared());

    s.log.clear();
    second->dismiss();
    settleUi();
    EXPECT_EQ(s.log, (QStringList{"second.willDisappear(removing)", "first.willAppear", "second.didDisappear(removing)",
                                  "first.didAppear", "second.removed"}));
    // Only the first presentation comes back; the root stays covered.
    EXPECT_FALSE(s.root->isAppeared()); // still under the first one
}

TEST(Presentation, DismissingACoveredScreenTakesDownBothAndUncoversOnlyWhatLiesUnderThem)
{
    Stage s;
    s.presentTwoFullScreens();
    s.log.clear();

    s.root->dismiss();
    settleUi();
    // The covered one had its disappear calls when it was covered; it is
    // still told that it is removed, once.
    EXPECT_EQ(s.log, (QStringList{"second.willDisappear(removing)", "root.willAppear", "second.didDisappear(removing)",
                                  "root.didAppear", "second.removed", "first.removed"}));
    EXPECT_EQ(s.root->presentedViewController(), nullptr);
    EXPECT_TRUE(s.root->isAppeared());
}

TEST(Presentation, ADismissalAskedAgainBeforeTheFirstTookEffectTellsTheScreenOnce)
{
    Stage s;
    auto *modal = new RecordingScreen("modal", &s.log);
    // Keeps the screen alive across the repeated calls, so it can be presented again.
    ScreenHandle<RecordingScreen> held(modal); // as its view coordinator holds it
    s.root->present(modal);
    settleUi();
    s.log.clear();
    // Dismissed, presented again and dismissed again, all within one turn.
    modal->dismiss();
    s.root->present(modal);
    modal->dismiss();
    settleUi();
    // The second dismissal did not tell the screen again that it is removed.
    EXPECT_EQ(s.log.count("modal.removed"), 1);
    EXPECT_EQ(s.root->presentedViewController(), nullptr);
    EXPECT_TRUE(s.root->isAppeared());
    EXPECT_FALSE(modal->isVisible());
}

TEST(Presentation, AScreenWhosePresenterIsGoneCanStillBeDismissed)
{
    Stage s;
    RecordingScreen *top = s.push("top");
    bool deleted = false;
    auto *modal = new RecordingScreen("modal", &s.log, [&] { deleted = true; });
    top->present(modal);
    settleUi();
    s.nav->popViewController(); // the presenter goes; its presentation stays up
    settleUi();
    ASSERT_FALSE(deleted);
    // The presentation stays up and alive after its presenter was popped.
    EXPECT_TRUE(modal->isVisible());

    s.log.clear();
    int completions = 0;
    modal->dismiss([&] { ++completions; });
    settleUi();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(s.nav->isAppeared());
    // With the presentation gone the navigation stack, now showing the root, is on screen again.
    EXPECT_TRUE(s.root->isAppeared());
}

TEST(Presentation, AScreenWhosePresenterGoesBeforeItComesUpIsNeverShownAndIsReleased)
{
    Stage s;
    RecordingScreen *presenter = s.push("presenter");
    bool deleted = false;
    auto *modal = new RecordingScreen("modal", &s.log, [&] { deleted = true; });
    presenter->present(modal);
    delete presenter;
    settleUi();
    EXPECT_TRUE(deleted);
    // The presenter was deleted before the next turn, so the modal never loaded.
    EXPECT_FALSE(s.log.contains("modal.didLoad"));
    EXPECT_EQ(s.log.count("modal.removed"), 1); // whoever presented it learns that it went
}

TEST(Presentation, PresentingAScreenThatIsAlreadyUpDoesNothing)
{
    Stage s;
    auto *modal = new RecordingScreen("modal", &s.log);
    s.root->present(modal);
    s.root->present(modal); // e.g. a second tap before the first took effect
    settleUi();
    // A different presenter asking for the same screen adds no nested presentation.
    s.nav->present(modal);
    settleUi();
    EXPECT_EQ(s.root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentedViewController(), nullptr);
    // All three presents showed the screen once.
    EXPECT_EQ(s.log.count("modal.didAppear"), 1);
    modal->dismiss();
    settleUi();
    EXPECT_EQ(s.root->presentedViewController(), nullptr);
    EXPECT_TRUE(s.root->isAppeared());
}

TEST(Presentation, AScreenPresentedAgainRightAfterItsDismissalComesBackUp)
{
    Stage s;
    bool deleted = false;
    auto *modal = new RecordingScreen("modal", &s.log, [&] { deleted = true; });
    auto held = std::make_unique<ScreenHandle<RecordingScreen>>(modal); // as its view coordinator holds it
    s.root->present(modal);
    settleUi();
    s.log.clear();
    modal->dismiss();
    s.root->present(modal); // within the same turn
    settleUi();
    EXPECT_EQ(s.log, (QStringList{"modal.willDisappear(removing)", "root.willAppear", "modal.didDisappear(removing)",
                                  "root.didAppear", "root.willDisappear", "modal.willAppear", "root.didDisappear",
                                  "modal.didAppear"}));
    EXPECT_TRUE(modal->isVisible());
    EXPECT_EQ(s.root->presentedViewController(), modal);
    // From here only the presentation keeps the screen alive.
    held.reset(); // the presentation alone keeps it now
    settleUi();
    ASSERT_FALSE(deleted);

    modal->dismiss();
    settleUi();
    EXPECT_TRUE(s.root->isAppeared());
    // Dismissing it now removes the last holder, so the screen is deleted.
    EXPECT_TRUE(deleted);
}
