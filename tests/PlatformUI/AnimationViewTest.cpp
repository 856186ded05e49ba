/*
 * Checks an animation view driven by the scheduler's test clock. The tests cover how long a play
 * lasts for a given speed and play count, how a new play or a stop ends the running one, how
 * failed loads end, and where the frames go in each content mode. Ends records each completion
 * callback as one bool per call, so a missing or repeated call shows up.
 */
#include "AnimationView.h"
#include "MainScheduler.h"

#include <gtest/gtest.h>

#include <QPixmap>

#include <memory>
#include <vector>

namespace {

// Plays the fixtures (a red 100 x 100 square, one second at 30 frames a
// second) on the test clock.
class AnimationViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainScheduler::useTestClock(true);
        AnimationView::setBundleFolder(PELORA_FIXTURES_DIR "/animations");
    }
    void TearDown() override
    {
        AnimationView::setBundleFolder({});
        MainScheduler::useTestClock(false);
    }
};

// The callback captures this, so an Ends must outlive every play it records, which each test's
// declaration order provides.
struct Ends {
    std::vector<bool> calls;
    std::function<void(bool)> record()
    {
        return [this](bool finished) { calls.push_back(finished); };
    }
};

} // namespace

TEST_F(AnimationViewTest, APlayEndsAsFinishedAtItsDurationDividedBySpeedTimesPlays)
{
    struct Case {
        double speed;
        int plays;
    };
    for (const Case c : {Case{1.0, 1}, Case{2.0, 1}, Case{1.0, 2}, Case{0.5, 3}}) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", plays " << c.plays);
        MainScheduler::useTestClock(true);
        AnimationView view(QStringLiteral("square"));
        ASSERT_TRUE(view.isLoaded());
        EXPECT_EQ(view.frameCount(), 30);
        EXPECT_EQ(view.animationSize(), QSize(100, 100));
        view.setAnimationSpeed(c.speed);
        view.setPlayCount(c.plays);
        // With the one-second fixture, speed 0.5 and three plays, the end falls at 1 * 3 / 0.5 = 6
        // seconds.
        const double end = view.duration() * c.plays / c.speed;
        Ends ends;
        view.play(ends.record());
        EXPECT_TRUE(view.isAnimationPlaying());
        // Just before the end nothing has been reported; 0.01 past it there is exactly one
        // finished call.
        MainScheduler::advance(end - 0.01);
        EXPECT_TRUE(ends.calls.empty());
        MainScheduler::advance(0.02);
        EXPECT_EQ(ends.calls, std::vector<bool>{true});
        EXPECT_FALSE(view.isAnimationPlaying());
        EXPECT_EQ(view.currentFrame(), 29); // it stays on its last frame
        // Ten more seconds bring no second call: a play reports its end only once.
        MainScheduler::advance(10);
        EXPECT_EQ(ends.calls.size(), 1u);
    }
}

TEST_F(AnimationViewTest, StoppingOrPlayingAgainEndsTheRunningPlayAsInterrupted)
{
    AnimationView view(QStringLiteral("square"));
    Ends first;
    view.play(first.record());
    view.stop();
    EXPECT_EQ(first.calls, std::vector<bool>{false});
    Ends second;
    view.play(second.record());
    Ends third;
    view.play(third.record());
    EXPECT_EQ(second.calls, std::vector<bool>{false});
    // Only the third play runs to its end; the interrupted ones are not called again.
    MainScheduler::advance(5);
    EXPECT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(second.calls.size(), 1u);
    EXPECT_EQ(third.calls, std::vector<bool>{true});
}

TEST_F(AnimationViewTest, AnAnimationThatCannotBeLoadedEndsFinishedOnTheNextTurn)
{
    for (const char *name : {"missing", "truncated", "notlottie", "noframes"}) {
        SCOPED_TRACE(name);
        AnimationView view(QString::fromLatin1(name));
        EXPECT_FALSE(view.isLoaded());
        EXPECT_EQ(view.duration(), 0.0);
        Ends ends;
        view.play(ends.record());
        EXPECT_TRUE(ends.calls.empty()); // not inside play(): the caller is still setting up
        // Advancing by zero runs what was queued for the next turn.
        MainScheduler::advance(0);
        EXPECT_EQ(ends.calls, std::vector<bool>{true});
        view.repaint(); // draws nothing, without failing
    }
}

TEST_F(AnimationViewTest, AViewGoneBeforeTheEndReportsNothing)
{
    Ends ends;
    auto view = std::make_unique<AnimationView>(QStringLiteral("square"));
    view->play(ends.record());
    // Destroying the view while it plays must drop the callback rather than call it later.
    view.reset();
    MainScheduler::advance(5);
    EXPECT_TRUE(ends.calls.empty());
}

TEST_F(AnimationViewTest, AspectFitCentresTheFramesAndScaleToFillStretchesThem)
{
    AnimationView view(QStringLiteral("square"));
    // At 300 x 100, an aspect-fit square of 100 x 100 is centred, so x 105 and 150 fall inside it
    // while 20 and 280 fall beside it.
    view.resize(300, 100);
    const QImage fitted = view.grab().toImage();
    EXPECT_EQ(fitted.pixelColor(150, 50), QColor(Qt::red));
    EXPECT_EQ(fitted.pixelColor(105, 50), QColor(Qt::red));
    EXPECT_NE(fitted.pixelColor(20, 50), QColor(Qt::red)); // beside the fitted square
    EXPECT_NE(fitted.pixelColor(280, 50), QColor(Qt::red));

    view.setContentMode(AnimationView::ContentMode::ScaleToFill);
    const QImage filled = view.grab().toImage();
    // Stretched to the full width, the red reaches both sides.
    EXPECT_EQ(filled.pixelColor(20, 50), QColor(Qt::red));
    EXPECT_EQ(filled.pixelColor(280, 50), QColor(Qt::red));
}
