/*
 * Checks the splash controller: on load it plays the bundled "form" animation once, at normal
 * speed, aspect-fit over the whole view on the app's blue. When the animation's duration has
 * passed on the test clock, it calls animationFinished once and only then logs "Animation
 * finished!", and it logs that line even with no callback set. A separate test checks that both
 * bundled animations load, last between 1 and 3 seconds, and draw something in their middle frame.
 * TearDown settles the UI before it restores the real clock.
 */
#include "AnimationView.h"
#include "Color.h"
#include "ConsoleLog.h"
#include "MainScheduler.h"
#include "SplashViewController.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace {
class SplashViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override { MainScheduler::useTestClock(true); }
    void TearDown() override
    {
        settleUi();
        MainScheduler::useTestClock(false);
    }
};
} // namespace

TEST_F(SplashViewControllerTest, PlaysFormOnceOnTheAppColourThenHandsOverOnce)
{
    ConsoleLog::Capture console;
    SplashViewController splash;
    splash.resize(390, 844);
    int handOvers = 0;
    splash.animationFinished = [&] {
        ++handOvers;
        // The log line must not yet be there inside the callback, which fixes the order: hand-over
        // first, log second.
        EXPECT_FALSE(console.contains("Animation finished!")); // the hand-over comes first
    };
    splash.loadViewIfNeeded();
    AnimationView *view = splash.animationView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->animationName(), "form");
    EXPECT_TRUE(view->isLoaded());
    EXPECT_EQ(view->geometry(), QRect(0, 0, 390, 844));
    EXPECT_EQ(view->contentMode(), AnimationView::ContentMode::AspectFit);
    EXPECT_EQ(view->playCount(), 1);
    EXPECT_EQ(view->animationSpeed(), 1.0);
    EXPECT_TRUE(view->isAnimationPlaying());
    EXPECT_EQ(splash.grab().toImage().pixelColor(5, 5), appBlueColor());

    MainScheduler::advance(view->duration());
    EXPECT_EQ(handOvers, 1);
    EXPECT_EQ(console.lines(), QStringList{"Animation finished!"});
    // Thirty more seconds bring no second hand-over, so the animation neither loops nor fires its
    // end again.
    MainScheduler::advance(30);
    EXPECT_EQ(handOvers, 1);
}

TEST_F(SplashViewControllerTest, WithoutAHandOverTheEndIsStillPrinted)
{
    ConsoleLog::Capture console;
    SplashViewController splash;
    splash.loadViewIfNeeded();
    // animationFinished is left unset here; reaching the end must still log the line.
    MainScheduler::advance(splash.animationView()->duration());
    EXPECT_TRUE(console.contains("Animation finished!"));
}

TEST(AppAnimations, FormAndDemoswipeAreInTheBundleAndDrawSomething)
{
    for (const char *name : {"form", "demoswipe"}) {
        SCOPED_TRACE(name);
        AnimationView view{QString::fromLatin1(name)};
        ASSERT_TRUE(view.isLoaded());
        EXPECT_GE(view.duration(), 1.0);
        EXPECT_LE(view.duration(), 3.0);
        // Renders the middle frame at 120 x 120 and counts pixels with any alpha; the bound below
        // is 120 * 120 / 40 = 360 pixels, 2.5% of the area.
        const QImage middle = view.renderFrame(view.frameCount() / 2, QSize(120, 120));
        int drawn = 0;
        for (int y = 0; y < middle.height(); ++y)
            for (int x = 0; x < middle.width(); ++x)
                drawn += middle.pixelColor(x, y).alpha() > 0;
        EXPECT_GT(drawn, 120 * 120 / 40); // the swipe hint is a small figure
    }
}
