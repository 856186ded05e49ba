/*
 * Tests KuvButton's defaults, its tap action and its restyling. The first test pins the default
 * title, colour, corner radius, zero frame, font size and selected colour, plus the text and
 * geometry given to the two-argument constructor. The other tests click the button with QTest and
 * count runs of buttonPressedAction.
 */
#include "Color.h"
#include "KuvButton.h"

#include <gtest/gtest.h>

#include <QTest>

TEST(KuvButton, IsTitledSaveOnAppBlueWithRoundedCornersByDefault)
{
    KuvButton button;
    EXPECT_EQ(button.titleText(), "Save");
    EXPECT_EQ(button.text(), "Save");
    EXPECT_EQ(button.accessibleName(), "Save");
    EXPECT_EQ(button.normalBgColor(), appBlueColor());
    EXPECT_EQ(button.backgroundColor(), appBlueColor());
    EXPECT_EQ(button.layerCornerRadius(), 10.0);
    EXPECT_EQ(button.geometry().size(), QSize(0, 0)); // zero frame
    EXPECT_EQ(button.font().pixelSize(), 20);
    EXPECT_EQ(button.selectedColor, QColor(255, 255, 0));

    KuvButton titled("Close", QRect(10, 20, 200, 56));
    EXPECT_EQ(titled.text(), "Close");
    EXPECT_EQ(titled.geometry(), QRect(10, 20, 200, 56));
}

TEST(KuvButton, ATapRunsTheActionAtOnceAndWithoutActionDoesNothing)
{
    KuvButton button("Continue");
    button.resize(200, 56);
    // This click comes before any action is set: it must not crash and must not be counted.
    QTest::mouseClick(&button, Qt::LeftButton);
    int runs = 0;
    button.buttonPressedAction = [&] { ++runs; };
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    // A scale of 1.0 after the tap means the button is not left shrunk.
    EXPECT_EQ(button.currentScale(), 1.0);
}

TEST(KuvButton, ANewColourRestylesAtOnceAndResetsTheCornerRadius)
{
    KuvButton button;
    button.setCornerRadiusValue(0);
    EXPECT_EQ(button.layerCornerRadius(), 0.0);
    // setNormalBgColor sets the background for both states and puts the layer radius back to 10,
    // while cornerRadiusValue keeps the 0 set above.
    button.setNormalBgColor(Qt::red);
    EXPECT_EQ(button.backgroundColor(), QColor(Qt::red));
    EXPECT_EQ(button.backgroundColor(true), QColor(Qt::red));
    EXPECT_EQ(button.layerCornerRadius(), 10.0);
    EXPECT_EQ(button.cornerRadiusValue(), 0.0);
    // Restyling does not connect the tap twice.
    int runs = 0;
    button.resize(100, 40);
    button.buttonPressedAction = [&] { ++runs; };
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}
