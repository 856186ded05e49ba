/*
 * Tests the point-measuring screen by scripting the tracking it relies on. Each tap queues one hit
 * result in a shared queue, and the hit tester made for the screen pops that result when the scene
 * is clicked. The fixture presents the controller and records every value handed back through
 * selectedVal. It reads the total from the info label only while its panel is visible. The last
 * tests reach the screen from a form row, through the field's done toolbar.
 */
#include "CaptureTestSupport.h"

#include "CustomNavigationBar.h"
#include "FloatingButton.h"
#include "PeloraARMeasureTextField.h"
#include "PeloraDoneToolbar.h"
#include "PointHitTester.h"
#include "PointMeasureController.h"
#include "Toast.h"

#include <QLabel>
#include <QQueue>
#include <QToolButton>

namespace {

// Tracking that finds, tap after tap, the points a test gives it (none
// where the test gives none).
class ScriptedHitTester : public PointHitTester {
public:
    // Keeps the queue shared with the fixture, so points queued after the tester is made are still
    // seen.
    explicit ScriptedHitTester(std::shared_ptr<QQueue<std::optional<QVector3D>>> points) : m_points(std::move(points))
    {
    }
    std::optional<QVector3D> hitTest(const QPointF &, const QSizeF &) override
    {
        // Checking for empty first means an unscripted tap gives nullopt instead of dequeuing an
        // empty queue; a queued nullopt likewise means nothing was hit.
        return m_points->isEmpty() ? std::nullopt : m_points->dequeue();
    }

private:
    std::shared_ptr<QQueue<std::optional<QVector3D>>> m_points;
};

class PointMeasureTest : public CaptureFormTest {
public:
    void SetUp() override
    {
        CaptureFormTest::SetUp();
        // Starts authorized so the camera alert stays away in tests that don't ask for it.
        picker->authorization = MediaPicker::AuthorizationStatus::Authorized;
        // Tracking needs a camera.
        picker->hasCamera = true;
        // The init capture copies the shared pointer, so every tester the maker builds reads the
        // one queue the fixture fills.
        PointHitTester::setMaker([points = points] { return std::make_unique<ScriptedHitTester>(points); });
    }
    void TearDown() override
    {
        // Clearing the maker restores the default for whatever runs next.
        PointHitTester::setMaker(nullptr);
        CaptureFormTest::TearDown();
    }

    PointMeasureController *present()
    {
        measure = new PointMeasureController;
        screen->present(measure);
        settleUi();
        // Each call appends, a nullopt included, so a test can tell no call apart from a call with
        // no value.
        measure->selectedVal = [this](const std::optional<QString> &text) { handedOver.append(text); };
        return measure;
    }
    // Taps the middle of the scene, where tracking finds the next point.
    void tapAt(const std::optional<QVector3D> &point)
    {
        // The point is queued before the click, because the click triggers the hit test that
        // consumes it.
        points->enqueue(point);
        // Each tap lands 10 pixels lower for every node already placed: with two nodes, the click
        // is at the centre plus (0, 20).
        QTest::mouseClick(measure->sceneView(), Qt::LeftButton, Qt::NoModifier,
                          measure->sceneView()->rect().center() + QPoint(0, 10 * int(measure->arrNodes().size())));
        settleUi();
    }
    QString shownTotal() const
    {
        // Returns empty while the panel is hidden, so a hidden total and an empty one read the
        // same.
        return measure->blurEffectView() && measure->blurEffectView()->isVisible() ? measure->infoLabel()->text()
                                                                                   : QString();
    }
    void pressOk()
    {
        QTest::mouseClick(measure->navigationBar()->rightButton(), Qt::LeftButton);
        settleUi();
    }
    void pressReset()
    {
        QTest::mouseClick(measure->floatingButton(), Qt::LeftButton);
        // Advances the scheduler by 0.2 seconds so work delayed by the reset tap runs before the
        // checks.
        MainScheduler::advance(0.2);
        settleUi();
    }

    std::shared_ptr<QQueue<std::optional<QVector3D>>> points = std::make_shared<QQueue<std::optional<QVector3D>>>();
    QPointer<PointMeasureController> measure;
    QList<std::optional<QString>> handedOver;
};

} // namespace

TEST_F(PointMeasureTest, TheTotalIsTheLengthOfTheLineThroughEveryPointInTapOrder)
{
    struct Case {
        const char *name;
        QList<std::optional<QVector3D>> taps;
        QString shown; // empty: the panel is hidden
        int spheres;
        int lines;
    };
    // Totals add segment lengths in tap order. The L is 3 then 4, giving 7.00 m. A 0.123 segment
    // prints as 0.12 m. A nullopt tap adds no point, so the third point joins the first at 0.50 m.
    const QList<Case> cases{
        {"one point", {QVector3D(0, 0, 0)}, "", 1, 0},
        {"an L", {QVector3D(0, 0, 0), QVector3D(3, 0, 0), QVector3D(3, 4, 0)}, "7.00 m", 3, 2},
        {"exactly twelve metres", {QVector3D(0, 0, 0), QVector3D(0, 0, -12)}, "12.00 m", 2, 1},
        {"a tap on nothing", {QVector3D(0, 0, 0), std::nullopt, QVector3D(0.5f, 0, 0)}, "0.50 m", 2, 1},
        {"short lengths round to two decimals", {QVector3D(0, 0, 0), QVector3D(0.123f, 0, 0)}, "0.12 m", 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        present();
        for (const std::optional<QVector3D> &tap : c.taps)
            tapAt(tap);
        EXPECT_EQ(shownTotal(), c.shown);
        EXPECT_EQ(measure->sceneView()->nodes().size(), c.spheres);
        EXPECT_EQ(measure->sceneView()->lineCount(), c.lines);
        // Each case dismisses its screen so the next present starts fresh.
        measure->dismiss();
        settleUi();
    }
}

TEST_F(PointMeasureTest, ResetStartsANewTotalFromNothing)
{
    present();
    tapAt(QVector3D(0, 0, 0));
    tapAt(QVector3D(5, 0, 0));
    ASSERT_EQ(shownTotal(), "5.00 m");
    MeasureSceneView *before = measure->sceneView();

    pressReset();

    EXPECT_EQ(shownTotal(), "");
    EXPECT_EQ(measure->infoLabel()->text(), "");
    // Reset swaps in a new scene view with no nodes, not just an emptied one.
    EXPECT_NE(measure->sceneView(), before);
    EXPECT_TRUE(measure->sceneView()->nodes().isEmpty());
    tapAt(QVector3D(1, 0, 0));
    EXPECT_EQ(shownTotal(), "");
    tapAt(QVector3D(1, 2, 0));
    // Only points placed after the reset count: (1,0,0) to (1,2,0) is 2.00 m.
    EXPECT_EQ(shownTotal(), "2.00 m");
}

TEST_F(PointMeasureTest, OkHandsOverATotalOnlyAndBackHandsOverNothing)
{
    struct Case {
        const char *name;
        std::function<void(PointMeasureTest &)> steps;
        QList<std::optional<QString>> handedOver;
    };
    // Only the first case expects a call. Ok with no total, with one point, or after a reset, and
    // Back, all append nothing.
    const QList<Case> cases{
        {"measured, then Ok",
         [](PointMeasureTest &t) {
             t.tapAt(QVector3D(0, 0, 0));
             t.tapAt(QVector3D(2, 0, 0));
             t.pressOk();
         },
         {QStringLiteral("2.00 m")}},
        {"Ok before measuring", [](PointMeasureTest &t) { t.pressOk(); }, {}},
        {"one point, then Ok",
         [](PointMeasureTest &t) {
             t.tapAt(QVector3D(0, 0, 0));
             t.pressOk();
         },
         {}},
        {"Ok after a reset",
         [](PointMeasureTest &t) {
             t.tapAt(QVector3D(0, 0, 0));
             t.tapAt(QVector3D(2, 0, 0));
             t.pressReset();
             t.pressOk();
         },
         {}},
        {"measured, then back",
         [](PointMeasureTest &t) {
             t.tapAt(QVector3D(0, 0, 0));
             t.tapAt(QVector3D(2, 0, 0));
             QTest::mouseClick(t.measure->navigationBar()->backButton(), Qt::LeftButton);
             settleUi();
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // handedOver is cleared for each case because the fixture lives across the whole loop.
        handedOver.clear();
        present();
        c.steps(*this);
        EXPECT_EQ(handedOver, c.handedOver);
        // Either way the screen is gone.
        EXPECT_TRUE(!measure || !measure->isPresented());
    }
}

TEST_F(PointMeasureTest, WithoutTrackingTapsPlaceNothing)
{
    PointHitTester::setMaker(nullptr); // the desktop's
    present();
    for (int i = 0; i < 3; ++i) {
        // Three clicks at different spots with nothing queued; with the default tester, none of
        // them may place a node.
        QTest::mouseClick(measure->sceneView(), Qt::LeftButton, Qt::NoModifier, QPoint(50 + i * 30, 100));
        settleUi();
    }
    EXPECT_TRUE(measure->arrNodes().isEmpty());
    EXPECT_EQ(shownTotal(), "");
    pressOk();
    EXPECT_TRUE(handedOver.isEmpty());
}

TEST_F(PointMeasureTest, TheScreenShowsItsTitlesAndItsHintASecondAfterLoading)
{
    present();
    EXPECT_EQ(measure->navigationBar()->title()->text(), "AR Measure");
    EXPECT_EQ(measure->navigationBar()->rightButton()->text(), "Ok");
    EXPECT_EQ(measure->floatingButton()->text(), "Reset");
    EXPECT_EQ(measure->blurEffectView()->size(), QSize(120, 44));
    EXPECT_EQ(Toast::current(measure), nullptr);

    // The hint toast appears one second after loading and is gone seven seconds later.
    MainScheduler::advance(1.0);
    ASSERT_NE(Toast::current(measure), nullptr);
    EXPECT_EQ(Toast::current(measure)->text(), "Tap on plane to place the points");
    MainScheduler::advance(7.0);
    settleUi();
    EXPECT_EQ(Toast::current(measure), nullptr);
}

TEST_F(PointMeasureTest, ARefusedCameraIsSaidEachTimeTheScreenAppears)
{
    struct Case {
        MediaPicker::AuthorizationStatus status;
        bool grants;
        bool alert;
    };
    using Status = MediaPicker::AuthorizationStatus;
    // The camera alert appears only when access is denied, restricted, or undetermined and then
    // refused on asking.
    const QList<Case> cases{{Status::Denied, false, true},
                            {Status::Restricted, false, true},
                            {Status::NotDetermined, false, true},
                            {Status::NotDetermined, true, false},
                            {Status::Authorized, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        picker->authorization = c.status;
        picker->grantsAccess = c.grants;
        present();
        // Advancing by zero lets work scheduled for now run before the alert is looked for.
        MainScheduler::advance(0);
        settleUi();
        AlertController *alert = AlertController::presentedAlert();
        ASSERT_EQ(alert != nullptr, c.alert);
        if (alert) {
            EXPECT_EQ(alert->alertTitle(), "Camera permission is needed");
            EXPECT_EQ(alert->message(), "For using AR you need to enable camera permisson in Settings");
            EXPECT_EQ(titles(alert), (QStringList{"Settings", "Cancel"}));
            // Settings closes the alert before the screen is dismissed for the next case.
            press("Settings");
        }
        measure->dismiss();
        settleUi();
    }
}

TEST_F(PointMeasureTest, TheMeasuringRowTakesAMeasuredTotalAndKeepsItsValueWhenNothingWasMeasured)
{
    auto model = row(PeloraRowInputTypes::ARMeasuring, "Width");
    model->inputType()->setCheckedInValue(QStringLiteral("5.00 m"));
    showForm({model});
    auto *field = control<PeloraARMeasureTextField>(0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "5.00 m");

    // Opens the measuring screen as a user would: tap the field, then the toolbar's leading
    // button.
    auto openMeasure = [&] {
        QTest::mouseClick(field, Qt::LeftButton);
        settleUi();
        PeloraDoneToolbar *bar = PeloraDoneToolbar::shownFor(field);
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->leadingButton()->text(), "AR Measure");
        QTest::mouseClick(bar->leadingButton(), Qt::LeftButton);
        settleUi();
        measure = qobject_cast<PointMeasureController *>(screen->presentedViewController());
        ASSERT_NE(measure, nullptr);
    };

    openMeasure();
    // Ok with nothing measured leaves both the field and the stored value at 5.00 m.
    pressOk();
    EXPECT_EQ(field->text(), "5.00 m");
    EXPECT_EQ(model->inputType()->checkedInValue(), "5.00 m");

    openMeasure();
    tapAt(QVector3D(0, 0, 0));
    tapAt(QVector3D(0, 1.25f, 0));
    pressOk();
    // The points (0,0,0) and (0,1.25,0) are 1.25 m apart, and that total replaces both the field
    // and the stored value.
    EXPECT_EQ(field->text(), "1.25 m");
    EXPECT_EQ(model->inputType()->checkedInValue(), "1.25 m");
}

TEST_F(PointMeasureTest, TheMeasuringRowWritesEveryTextItShowsTheEmptyTextToo)
{
    auto model = row(PeloraRowInputTypes::ARMeasuring, "Width");
    showForm({model});
    auto *field = control<PeloraARMeasureTextField>(0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholderText(), "Enter value");
    EXPECT_GE(field->height(), 44);

    QTest::mouseClick(field, Qt::LeftButton);
    // Each keystroke is written through at once, so the stored value follows every edit.
    QTest::keyClicks(field, "3 m");
    EXPECT_EQ(model->inputType()->checkedInValue(), "3 m");
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(model->inputType()->checkedInValue(), "3 ");
    // Ctrl+A selects all, so one Backspace empties the field, and the empty text is written too.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(model->inputType()->checkedInValue(), "");
}
