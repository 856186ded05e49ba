/*
 * Tests the tap animation of the form button against a test clock. A tap shrinks the button; its
 * buttonPressedAction runs when the shrink ends, and the button then scales back. SetUp switches
 * MainScheduler to the test clock so that advance(seconds) drives every timed step, and TearDown
 * switches it back.
 */
#include "Color.h"
#include "MainScheduler.h"
#include "PeloraButton.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {
class PeloraButtonTest : public ::testing::Test {
protected:
    void SetUp() override { MainScheduler::useTestClock(true); }
    void TearDown() override { MainScheduler::useTestClock(false); }
};
} // namespace

TEST_F(PeloraButtonTest, ATapShrinksThenRunsTheActionThenReturns)
{
    PeloraButton button;
    EXPECT_EQ(button.titleText(), "Submit");
    EXPECT_EQ(button.font().pixelSize(), 17);
    button.resize(200, 44);
    int runs = 0;
    button.buttonPressedAction = [&] { ++runs; };
    QTest::mouseClick(&button, Qt::LeftButton);
    // Nothing runs during the click itself; the action waits for the 0.15-second shrink to end.
    EXPECT_EQ(runs, 0);
    MainScheduler::advance(0.15);
    EXPECT_EQ(runs, 1);
    // When the action runs the button is at its shrunk scale of 0.9; 0.3 seconds later it is back
    // at 1.0.
    EXPECT_DOUBLE_EQ(button.currentScale(), 0.9);
    MainScheduler::advance(0.3);
    EXPECT_DOUBLE_EQ(button.currentScale(), 1.0);
    EXPECT_EQ(runs, 1);
}

TEST_F(PeloraButtonTest, WithoutActionItOnlyShrinksAndReturns)
{
    PeloraButton button;
    button.resize(200, 44);
    QTest::mouseClick(&button, Qt::LeftButton);
    MainScheduler::advance(0.15);
    EXPECT_DOUBLE_EQ(button.currentScale(), 0.9);
    MainScheduler::advance(0.3);
    EXPECT_DOUBLE_EQ(button.currentScale(), 1.0);
}

TEST_F(PeloraButtonTest, AShrinkCutShortStillRunsTheActionOncePerTap)
{
    PeloraButton button;
    button.resize(200, 44);
    int runs = 0;
    button.buttonPressedAction = [&] { ++runs; };
    QTest::mouseClick(&button, Qt::LeftButton);
    MainScheduler::advance(0.05);
    QTest::mouseClick(&button, Qt::LeftButton); // cuts the first shrink short
    // A second tap 0.05 seconds in cuts the first shrink short and runs the first tap's action at
    // once, so each tap runs its action exactly once.
    EXPECT_EQ(runs, 1);
    MainScheduler::advance(0.15);
    EXPECT_EQ(runs, 2);
    MainScheduler::advance(1);
    EXPECT_DOUBLE_EQ(button.currentScale(), 1.0);
    EXPECT_EQ(runs, 2);
}

TEST_F(PeloraButtonTest, LookChangesOnlyThroughStylingAtConstruction)
{
    PeloraButton button;
    button.setNormalBgColor(Qt::red);
    EXPECT_EQ(button.normalBgColor(), QColor(Qt::red));
    // setNormalBgColor stores the color but does not repaint an already built button, which keeps
    // the app blue.
    EXPECT_EQ(button.backgroundColor(), appBlueColor()); // not recoloured
    // An owner setting the drawn radius directly keeps it.
    button.setLayerCornerRadius(3);
    EXPECT_EQ(button.layerCornerRadius(), 3.0);
    button.setCornerRadiusValue(0);
    // setCornerRadiusValue also sets the drawn radius, replacing the 3 set just before.
    EXPECT_EQ(button.layerCornerRadius(), 0.0);
    button.setTitleText("Export PDF");
    EXPECT_EQ(button.text(), "Export PDF");
    // setTitleText sets both the shown text and the accessible name.
    EXPECT_EQ(button.accessibleName(), "Export PDF");
}
