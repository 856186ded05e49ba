/*
 * Checks the small shared widgets on their own: the custom navigation bar's title, button actions
 * and layout; the floating button, whose tap runs its action only after a short press animation;
 * and the spinner controller's look and its ownership of its indicator. The floating-button tests
 * put the scheduler on its test clock in SetUp and restore the real clock in TearDown, so time
 * moves only through MainScheduler::advance and the 0.1 s animation can be stepped exactly.
 */
#include "ActivityIndicatorView.h"
#include "CustomNavigationBar.h"
#include "FloatingButton.h"
#include "MainScheduler.h"
#include "SpinnerViewController.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

TEST(CustomNavigationBar, TitleStartsAsTestTitleAndNoValueKeepsTheShownTitle)
{
    // A fresh bar shows "Test Title" and a "Cancel" back button, and passing std::nullopt to
    // setTitleText leaves the shown text in place rather than clearing it.
    CustomNavigationBar bar;
    EXPECT_EQ(bar.title()->text(), "Test Title");
    bar.setTitleText(QString("Row details"));
    EXPECT_EQ(bar.title()->text(), "Row details");
    bar.setTitleText(std::nullopt);
    EXPECT_EQ(bar.title()->text(), "Row details");
    EXPECT_EQ(bar.backButton()->text(), "Cancel");
}

TEST(CustomNavigationBar, ButtonsRunTheirActionsAndAnUnsetActionDoesNothing)
{
    CustomNavigationBar bar;
    bar.resize(390, 50);
    bar.show();
    int back = 0;
    bar.backAction = [&] { ++back; };
    // The right button is clicked before rightAction is set, so this checks that an unset action
    // is a no-op and that the button stays visible.
    QTest::mouseClick(bar.rightButton(), Qt::LeftButton); // no rightAction: nothing happens
    EXPECT_TRUE(bar.rightButton()->isVisible());
    QTest::mouseClick(bar.backButton(), Qt::LeftButton);
    EXPECT_EQ(back, 1);
    int right = 0;
    bar.rightAction = [&] { ++right; };
    QTest::mouseClick(bar.rightButton(), Qt::LeftButton);
    EXPECT_EQ(right, 1);
    // Layout numbers: back at (5, 5) 80 x 40; close 40 x 40, 5 from the right.
    EXPECT_EQ(bar.backButton()->geometry(), QRect(5, 5, 80, 40));
    // The right button's x is the bar width less the 5 margin and its own 40 width: 390 - 5 - 40 =
    // 345.
    EXPECT_EQ(bar.rightButton()->geometry(), QRect(390 - 5 - 40, 5, 40, 40));
    EXPECT_EQ(bar.title()->width(), 160);
}

class FloatingButtonTest : public ::testing::Test {
protected:
    void SetUp() override { MainScheduler::useTestClock(true); }
    void TearDown() override { MainScheduler::useTestClock(false); }
};

TEST_F(FloatingButtonTest, EachTapRunsTheActionOnceAfterItsAnimationEvenWhenCutShort)
{
    FloatingButton button;
    button.resize(70, 70);
    int runs = 0;
    button.buttonPressedAction = [&] { ++runs; };
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(runs, 0); // waits for the 0.1 s press animation
    MainScheduler::advance(0.1);
    EXPECT_EQ(runs, 1);
    EXPECT_DOUBLE_EQ(button.currentScale(), 1.0);

    // The second click comes while the first tap's animation is still running: the test expects
    // the pending action to run at once (runs becomes 2), the new tap's action to follow 0.1 s
    // later (3), and nothing to run late in the extra second.
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton); // cuts the first animation short
    EXPECT_EQ(runs, 2);
    MainScheduler::advance(0.1);
    EXPECT_EQ(runs, 3);
    MainScheduler::advance(1.0);
    EXPECT_EQ(runs, 3);
}

TEST_F(FloatingButtonTest, WithoutActionOrAfterRemovalTheTapDoesNothing)
{
    auto parent = std::make_unique<QWidget>();
    auto *button = new FloatingButton(parent.get());
    QTest::mouseClick(button, Qt::LeftButton);
    MainScheduler::advance(0.1); // no action set: nothing happens

    int runs = 0;
    button->buttonPressedAction = [&] { ++runs; };
    QTest::mouseClick(button, Qt::LeftButton);
    // The tap is still waiting on its animation when the button is removed; once the UI settles
    // and the animation time passes, the action must not have run.
    button->removeFromSuperview();
    settleUi();
    MainScheduler::advance(0.1);
    EXPECT_EQ(runs, 0);
}

TEST(SpinnerViewController, CoversItsHostWithALargeBlackSpinnerThatRuns)
{
    SpinnerViewController spinner;
    EXPECT_EQ(spinner.spinner()->style(), ActivityIndicatorView::Style::Large);
    spinner.resize(390, 844);
    spinner.loadViewIfNeeded();
    EXPECT_TRUE(spinner.spinner()->isAnimating());
    EXPECT_EQ(spinner.spinner()->color(), QColor(Qt::black));
    EXPECT_EQ(spinner.spinner()->geometry().center(), spinner.rect().center());
}

TEST(SpinnerViewController, ASpinnerControllerNeverShownTakesItsSpinnerWithIt)
{
    // A QPointer turns null when its object is destroyed, so this shows that a controller whose
    // view was never loaded still deletes its spinner when it goes.
    QPointer<ActivityIndicatorView> indicator;
    {
        SpinnerViewController spinner;
        indicator = spinner.spinner();
        EXPECT_FALSE(spinner.isViewLoaded());
    }
    EXPECT_TRUE(indicator.isNull());
}
