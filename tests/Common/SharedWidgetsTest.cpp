#include "ActivityIndicatorView.h"
#include "AppWindow.h"
#include "Color.h"
#include "Constants.h"
#include "CustomNavigationBar.h"
#include "FloatingButton.h"
#include "ImageAssets.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "SpinnerViewController.h"
#include "TabBarController.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

TEST(CustomNavigationBar, TitleStartsAsTestTitleAndNoValueKeepsTheShownTitle)
{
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
    QTest::mouseClick(bar.rightButton(), Qt::LeftButton); // no rightAction: nothing happens
    EXPECT_TRUE(bar.rightButton()->isVisible());
    QTest::mouseClick(bar.backButton(), Qt::LeftButton);
    EXPECT_EQ(back, 1);
    int right = 0;
    bar.rightAction = [&] { ++right; };
    QTest::mouseClick(bar.rightButton(), Qt::LeftButton);
    EXPECT_EQ(right, 1);
    // Layout numbers: back at (5, 5), 40 high and at least 80 wide (as wide
    // as "Cancel" with its image needs); close 40 x 40, 5 from the right;
    // the title 160 wide in the middle.
    const QRect backFrame = bar.backButton()->geometry();
    EXPECT_EQ(backFrame.topLeft(), QPoint(5, 5));
    EXPECT_EQ(backFrame.height(), 40);
    EXPECT_EQ(backFrame.width(), std::max(80, bar.backButton()->sizeHint().width()));
    EXPECT_EQ(bar.backButton()->displayedText(), "Cancel");
    EXPECT_EQ(bar.rightButton()->geometry(), QRect(390 - 5 - 40, 5, 40, 40));
    EXPECT_EQ(bar.title()->geometry(), QRect((390 - 160) / 2, 5, 160, 40));
}

TEST(CustomNavigationBar, WhatDoesNotFitEndsInAnEllipsisWithTheFullTextAsTooltip)
{
    const QString sixty = "Quarterly fire safety inspection of the north warehouse roof";
    const QChar ellipsis(0x2026);
    // A translation of "Cancel" may be much longer: longer than the button
    // whatever the system's sans serif font.
    const QString longCancel = "Abbrechen und zurück";
    struct Case {
        const char *what;
        int width;
        QString back;
        QString title;
        bool backCut;
        bool titleCut;
    };
    const Case cases[] = {
        {"phone width, short title", 390, "Cancel", "Rename", false, false},
        {"narrowest window, short title", 320, "Cancel", "Rename", false, false},
        {"phone width, 60 characters", 390, "Cancel", sixty, false, true},
        {"narrowest window, 60 characters", 320, "Cancel", sixty, false, true},
        {"narrowest window, long Cancel", 320, longCancel, "Rename", true, false},
        {"phone width, long Cancel", 390, longCancel, sixty, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CustomNavigationBar bar;
        bar.resize(c.width, 50);
        bar.show();
        bar.backButton()->setText(c.back);
        bar.setTitleText(c.title);
        settleUi();
        ElidedPushButton *back = bar.backButton();
        ElidedLabel *title = bar.title();
        EXPECT_EQ(back->text(), c.back);
        EXPECT_EQ(back->isElided(), c.backCut);
        EXPECT_EQ(back->toolTip(), c.backCut ? c.back : QString());
        EXPECT_LE(back->width(), std::max(80, (c.width - 10) / 3));
        EXPECT_EQ(title->text(), c.title);
        EXPECT_EQ(title->isElided(), c.titleCut);
        EXPECT_EQ(title->displayedText().endsWith(ellipsis), c.titleCut);
        EXPECT_EQ(title->toolTip(), c.titleCut ? c.title : QString());
        // Nothing overlaps: back button, title, close button side by side.
        EXPECT_LT(back->geometry().right(), title->geometry().left());
        EXPECT_LT(title->geometry().right(), bar.rightButton()->geometry().left());
        // A short title keeps the middle 160 points (narrowed where the
        // buttons need the room); a longer one takes the room between them.
        if (c.title == "Rename") {
            EXPECT_LE(title->width(), 160);
        }
        EXPECT_GE(back->width(), 80);
    }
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
    QPointer<ActivityIndicatorView> indicator;
    {
        SpinnerViewController spinner;
        indicator = spinner.spinner();
        EXPECT_FALSE(spinner.isViewLoaded());
    }
    EXPECT_TRUE(indicator.isNull());
}

TEST(ImageAssets, IconsAreDrawnAtTheScreensPixelRatioNotScaledUp)
{
    const QIcon icon = ImageAssets::tintedIcon("plus", appBlueColor(), QSize(24, 24));
    ASSERT_FALSE(icon.isNull());
    for (qreal ratio : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        const QPixmap drawn = icon.pixmap(QSize(24, 24), ratio);
        const QSize pixels(qRound(24 * ratio), qRound(24 * ratio));
        EXPECT_EQ(drawn.size(), pixels);
        EXPECT_DOUBLE_EQ(drawn.devicePixelRatio(), ratio);
        // The same pixels as drawing the image at that size.
        const QImage direct = ImageAssets::tinted(ImageAssets::imageAtPixelSize("plus", pixels), appBlueColor());
        EXPECT_EQ(drawn.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), direct);
    }
    // What 1x drawing scaled up would give is not that.
    const QImage blurred = icon.pixmap(QSize(24, 24), 1.0)
                               .toImage()
                               .scaled(48, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_NE(icon.pixmap(QSize(24, 24), 2.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), blurred);
    EXPECT_TRUE(ImageAssets::tintedIcon("no such image", Qt::red).isNull());
}

TEST_F(FloatingButtonTest, PinnedToAListScreenItKeepsItsPlaceFromTheWindowEdges)
{
    AppWindow window;
    auto *list = new ViewController;
    auto *tabs = new TabBarController;
    tabs->setViewControllers({new NavigationController(list)});
    window.setRootViewController(tabs);
    auto *button = new FloatingButton;
    button->pinTo(list);
    window.show();
    settleUi();
    const int bottom = static_cast<int>(-Constants::FloatingButton::bottomOffset());
    for (QSize size : {QSize(390, 844), QSize(320, 480), QSize(700, 600)}) {
        window.resize(size);
        settleUi();
        const QPoint at = button->mapTo(&window, QPoint(0, 0));
        EXPECT_EQ(QRect(at, button->size()), QRect(size.width() - 15 - 70, size.height() - bottom - 70, 70, 70));
    }
    EXPECT_EQ(button->parentWidget(), list);
}
