/*
 * Checks the landing screen built by LandingViewController: where the tile, the highlight list and
 * the "Continue" button are placed for a given window size, what texts the list shows, that a
 * short window scrolls the content, how "Continue" reaches a weakly held delegate, and the fade-in
 * on appearing. Each test sizes the controller, loads its view and shows it before measuring,
 * because geometry is only read after settleUi has run the pending layout. HightlightView is also
 * built on its own to check models with missing parts.
 */
#include "LandingViewController.h"
#include "HightlightItem.h"
#include "HightlightView.h"
#include "KuvButton.h"
#include "LandingViewModel.h"
#include "MainScheduler.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Counts landingFinished calls, so a test can tell how many taps of "Continue" reached the
// delegate.
class CountingDelegate : public LandingViewControllerCoordinatorDelegate {
public:
    int finished = 0;
    void landingFinished() override { ++finished; }
};

class LandingViewControllerTest : public ::testing::Test {
protected:
    // The test clock lets MainScheduler::advance step through timed work, such as the fade-in,
    // without real waiting.
    void SetUp() override { MainScheduler::useTestClock(true); }
    void TearDown() override
    {
        // Pending UI work runs while the test clock is still in use, before the real clock returns
        // for the next test.
        settleUi();
        MainScheduler::useTestClock(false);
    }
};

// Walks the stack view's layout and keeps only the entries whose widget is a HightlightItem, which
// skips the title label; entries without a widget cast to null and are dropped.
QList<HightlightItem *> itemsOf(const HightlightView *view)
{
    QList<HightlightItem *> items;
    for (int i = 0; i < view->stackView()->count(); ++i)
        if (auto *item = qobject_cast<HightlightItem *>(view->stackView()->itemAt(i)->widget()))
            items.append(item);
    return items;
}

} // namespace

// At 390 wide: list 0.9 × 390 = 351 wide at (390 − 351) / 2 = 19; tile x = (390 − 100) / 2 = 145,
// tile y = 272 − 5 − 100 = 167; button 0.7 × 390 = 273 wide at x = 58, y = 844 − 96 = 748.
TEST_F(LandingViewControllerTest, LaysOutTheTileTheListAndContinueByTheLayoutNumbers)
{
    LandingViewController landing;
    landing.resize(390, 844);
    landing.loadViewIfNeeded();
    landing.show();
    settleUi();
    // List: 300 high, 0.9 of the width, centred.
    EXPECT_EQ(landing.highlightView()->frame(), QRect(19, 272, 351, 300));
    // Tile: 100 x 100, centred, 5 above the list.
    EXPECT_EQ(landing.imageContainer()->geometry(), QRect(145, 167, 100, 100));
    EXPECT_EQ(landing.scanImageView()->geometry(), QRect(0, 0, 100, 100));
    // "Continue": 0.7 of the width, 56 high, 40 above the bottom.
    EXPECT_EQ(landing.scanButton()->geometry(), QRect(58, 844 - 40 - 56, 273, 56));
    EXPECT_EQ(landing.scanButton()->text(), "Continue");
    EXPECT_EQ(landing.scanButton()->accessibleName(), "Continue");

    // At 600 wide the same ratios give a list 540 wide at x 30 and a button 420 wide at x 90.
    landing.resize(600, 900); // follows the window
    EXPECT_EQ(landing.highlightView()->frame(), QRect(30, 300, 540, 300));
    EXPECT_EQ(landing.scanButton()->geometry(), QRect(90, 900 - 40 - 56, 420, 56));
}

TEST_F(LandingViewControllerTest, ShowsTheTitleAndTheThreeHighlightsWithTheirChecks)
{
    LandingViewController landing;
    landing.resize(390, 844);
    landing.loadViewIfNeeded();
    landing.show();
    settleUi();
    EXPECT_EQ(landing.highlightView()->titleLabel()->text(), "What's in there?");
    const QList<HightlightItem *> items = itemsOf(landing.highlightView());
    ASSERT_EQ(items.size(), 3);
    const auto model = *landing.viewModel()->currentValueSubject.value();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->titleLabel()->text(), model.hightLightItems->at(i).title);
        EXPECT_EQ(items[i]->textView()->text(), model.hightLightItems->at(i).value);
        EXPECT_EQ(items[i]->checkImageView()->geometry(), QRect(5, 5, 30, 30));
        EXPECT_EQ(items[i]->titleLabel()->x(), 45);
        EXPECT_EQ(items[i]->textView()->x(), 40);
        // The texts end 10 past the item's own trailing edge and are not cut.
        EXPECT_EQ(items[i]->textView()->geometry().right(), items[i]->width() - 1);
        // 351 is the list width at a 390-wide window; each item is 10 wider, which matches the
        // text ending at width − 1.
        EXPECT_EQ(items[i]->width(), 351 + 10);
        // The height must fit heightForWidth so the wrapped value text is not clipped.
        EXPECT_GE(items[i]->height(), items[i]->heightForWidth(items[i]->width()));
    }
    EXPECT_EQ(items[0]->titleText(), "Build your form");
}

TEST_F(LandingViewControllerTest, AWindowTooShortScrollsTheContentInsteadOfRunningItTogether)
{
    struct Case {
        QSize window;
        bool scrolls;
    };
    // Only 320 × 480 is expected to need scrolling; 320 × 600 and 390 × 844 fit without it.
    for (const Case &c : {Case{{390, 844}, false}, Case{{320, 480}, true}, Case{{320, 600}, false}}) {
        SCOPED_TRACE(QString("%1 x %2").arg(c.window.width()).arg(c.window.height()).toStdString());
        LandingViewController landing;
        landing.resize(c.window);
        landing.loadViewIfNeeded();
        landing.show();
        settleUi();
        QScrollBar *bar = landing.scrollArea()->verticalScrollBar();
        EXPECT_EQ(bar->maximum() > 0, c.scrolls);
        // Top to bottom, nothing overlaps: the tile, the list, "Continue".
        const QRect tile = landing.imageContainer()->geometry();
        const QRect list = landing.highlightView()->frame();
        EXPECT_GE(tile.top(), 0);
        EXPECT_LT(tile.bottom(), list.top());
        // "Continue" is whole on the screen, however the content is
        // scrolled, and what scrolls is shown above it only.
        QWidget *viewport = landing.scrollArea()->viewport();
        // Both scroll ends are checked, so "Continue" must stay fixed outside the scrolled
        // viewport rather than move with the content.
        for (const int scrolled : {0, bar->maximum()}) {
            bar->setValue(scrolled);
            const QRect button(landing.scanButton()->mapTo(&landing, QPoint(0, 0)), landing.scanButton()->size());
            const QRect shown(viewport->mapTo(&landing, QPoint(0, 0)), viewport->size());
            const QRect listShown =
                QRect(landing.highlightView()->mapTo(&landing, QPoint(0, 0)), landing.highlightView()->size())
                    .intersected(shown);
            EXPECT_TRUE(landing.rect().contains(button)) << scrolled;
            EXPECT_FALSE(listShown.intersects(button)) << scrolled;
        }
    }
}

TEST_F(LandingViewControllerTest, ContinueTellsTheDelegateWhileItExists)
{
    LandingViewController landing;
    landing.resize(390, 844);
    landing.loadViewIfNeeded();
    landing.show();
    settleUi();
    QTest::mouseClick(landing.scanButton(), Qt::LeftButton); // no delegate: nothing happens
    auto delegate = std::make_shared<CountingDelegate>();
    landing.setCoordinatorDelegate(delegate);
    QTest::mouseClick(landing.scanButton(), Qt::LeftButton);
    EXPECT_EQ(delegate->finished, 1);
    // Once the only strong owner is gone the controller reports no delegate, and the next click
    // must pass without reaching it.
    delegate.reset(); // held weakly
    EXPECT_EQ(landing.coordinatorDelegate(), nullptr);
    QTest::mouseClick(landing.scanButton(), Qt::LeftButton);
}

TEST_F(LandingViewControllerTest, FadesInFromThreeQuartersWhenItAppears)
{
    LandingViewController landing;
    landing.resize(390, 844);
    landing.loadViewIfNeeded();
    // viewWillAppear is called directly, without show, so only the fade it starts is measured.
    landing.viewWillAppear(false);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(landing.graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.75);
    // After 0.3 seconds of test time the fade has ended and the effect is removed, not just left
    // at full opacity.
    MainScheduler::advance(0.3);
    EXPECT_EQ(landing.graphicsEffect(), nullptr); // fully shown
}

TEST(HightlightView, AModelWithoutItemsShowsTheTitleOnlyAndMissingTextsShowEmpty)
{
    HightlightView noItems(LandingModel{QString("ignored"), std::nullopt}, QRect(0, 0, 351, 300));
    // The single entry is the title label.
    EXPECT_EQ(noItems.stackView()->count(), 1);
    EXPECT_EQ(noItems.titleLabel()->text(), "What's in there?"); // the constant, not the model's title

    HightlightView gaps(LandingModel{std::nullopt, QList<HighlightItemModel>{{std::nullopt, QString("text")},
                                                                             {QString("title"), std::nullopt}}},
                        QRect(0, 0, 351, 300));
    const QList<HightlightItem *> items = itemsOf(&gaps);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->titleLabel()->text(), "");
    EXPECT_EQ(items[0]->textView()->text(), "text");
    EXPECT_EQ(items[1]->titleLabel()->text(), "title");
    EXPECT_EQ(items[1]->textView()->text(), "");

    // A default HightlightView has no model and no entries, not even the title.
    HightlightView plain;
    EXPECT_EQ(plain.stackView()->count(), 0);
    EXPECT_FALSE(plain.landingModel().has_value());
}
