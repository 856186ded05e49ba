/*
 * Drives a PeloraSign signature pad with synthetic mouse and touch events and checks what reaches
 * its row input model. A press starts a stroke, and each move feeds a point into a growing
 * QPainterPath of cubic curves. A release, a touch lift or a touch cancel ends the stroke: it
 * renders the pad into a transparent picture of the pad's size, stores that as the model's image,
 * and empties the path and point counter. The fixture builds a 300 by 450 pad over a Signature
 * model for each test. The last test reaches a pad through a whole PeloraForm and checks what its
 * submit action hands on, before and after the clear button.
 */
#include "PeloraSign.h"
#include "MainScheduler.h"
#include "PeloraButton.h"
#include "PeloraForm.h"
#include "PeloraFormModel.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"
#include "PeloraFormRowInputModel.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QPointingDevice>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace {

// Each test gets a fresh model and pad, so strokes and stored pictures never carry over from one
// test to the next.
class PeloraSignTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = std::make_shared<PeloraFormRowInputModel>(PeloraRowInputTypes::Signature);
        pad = std::make_unique<PeloraSign>(model);
        // The size matters: the tests compare the stored picture's size with the pad's and count
        // ink in rectangles laid out for 300 by 450.
        pad->resize(300, 450);
        pad->show();
        settleUi();
    }

    // A person's stroke with the mouse: down at the first point, through the
    // others, up at the last.
    void stroke(const QList<QPoint> &points)
    {
        // Only the first and last points get the press and the release, so a one-point list makes
        // a tap with no moves, as the tap test uses.
        QTest::mousePress(pad.get(), Qt::LeftButton, Qt::NoModifier, points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            QTest::mouseMove(pad.get(), points.at(i));
        QTest::mouseRelease(pad.get(), Qt::LeftButton, Qt::NoModifier, points.last());
    }

    // Evenly spaced points along a straight line, both ends included.
    static QList<QPoint> line(QPoint from, QPoint to, int moves)
    {
        QList<QPoint> points{from};
        // Dividing a QPoint by a number rounds each coordinate. For (20, 200) to (290, 200) in 12
        // moves, the fifth point is 20 + 1350 / 12 = 20 + 112.5, which rounds to (133, 200). moves
        // must be at least one, which is why the curve test passes std::max(moves, 1).
        for (int i = 1; i <= moves; ++i)
            points << from + (to - from) * i / moves;
        return points;
    }

    // Counts pixels with any alpha, which is the ink count because the stored picture is
    // transparent wherever nothing was drawn. Both edges are included, so QRect(25, 98, 140, 5)
    // covers x 25 to 164 and y 98 to 102.
    static int inkedPixels(const QImage &image, const QRect &area)
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        return count;
    }

    // Pixels of a grab of the pad (white box) that ink darkened.
    static int darkPixels(const QImage &grab, const QRect &area)
    {
        // On a grab the background is opaque, so alpha cannot tell ink apart; a gray level under
        // 160 does instead.
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += qGray(grab.pixel(x, y)) < 160 ? 1 : 0;
        return count;
    }

    std::shared_ptr<PeloraFormRowInputModel> model;
    std::unique_ptr<PeloraSign> pad;
};

} // namespace

TEST_F(PeloraSignTest, AStrokeWithTheMouseBecomesTheRowsPictureAndNotItsValue)
{
    stroke(line({20, 100}, {200, 100}, 12));

    ASSERT_TRUE(model->image().has_value());
    const QImage image = model->image()->convertToFormat(QImage::Format_ARGB32);
    // Compared in device-independent pixels, so a picture with a device pixel ratio above one
    // still matches the pad's 300 by 450.
    EXPECT_EQ(image.deviceIndependentSize().toSize(), pad->size());
    EXPECT_TRUE(image.hasAlphaChannel());
    // Ink along the stroke, none elsewhere.
    EXPECT_GT(inkedPixels(image, QRect(25, 98, 140, 5)), 100);
    EXPECT_EQ(inkedPixels(image, QRect(0, 0, 300, 90)), 0);
    EXPECT_EQ(inkedPixels(image, QRect(0, 110, 300, 340)), 0);
    const QColor ink = image.pixelColor(100, 100);
    EXPECT_EQ(ink.red() + ink.green() + ink.blue(), 0) << "strokes are black";
    EXPECT_FALSE(model->checkedInValue().has_value());
    // Back to idle: the stroke lives on only in the picture.
    EXPECT_TRUE(pad->path().isEmpty());
    EXPECT_EQ(pad->pointCounter(), 0);
}

TEST_F(PeloraSignTest, EveryThreeMovesAfterTheFirstFourAddOneCurve)
{
    struct Case {
        int moves;
        int curves;
    };
    // The first curve needs four moves, and after that every third move adds one. From four moves
    // on this gives curves = (moves - 4) / 3 + 1; for 10 moves that is 6 / 3 + 1 = 3.
    for (const Case c : {Case{0, 0}, Case{3, 0}, Case{4, 1}, Case{6, 1}, Case{7, 2}, Case{10, 3}, Case{11, 3}}) {
        SCOPED_TRACE(c.moves);
        // The line always has at least one move, so for the zero-move case the point list still
        // has a second entry, and its release uses the press point.
        const QList<QPoint> points = line({10, 10}, {10 + 10 * std::max(c.moves, 1), 60}, std::max(c.moves, 1));
        QTest::mousePress(pad.get(), Qt::LeftButton, Qt::NoModifier, points.first());
        for (int i = 1; i <= c.moves; ++i)
            QTest::mouseMove(pad.get(), points.at(i));
        // Each curve is a move to its start and one cubic (three elements).
        EXPECT_EQ(pad->path().elementCount(), 4 * c.curves);
        // Points still waiting for a curve. Before the first curve this equals the moves so far;
        // after that it restarts at one, because a curve's end is kept as the next start. 7 moves
        // give (7 - 4) % 3 + 1 = 1, and 6 give 3.
        EXPECT_EQ(pad->pointCounter(), c.curves == 0 ? c.moves : (c.moves - 4) % 3 + 1);
        // The pad is not rebuilt between cases, so each release must return it to idle before the
        // next press. The path is read before the release because the release empties it.
        QTest::mouseRelease(pad.get(), Qt::LeftButton, Qt::NoModifier, points.at(c.moves));
    }
}

TEST_F(PeloraSignTest, ACurveEndsHalfwayBetweenItsSecondControlPointAndTheLatestPoint)
{
    // Seven moves follow the press, which the counting test shows makes exactly two curves.
    const QList<QPoint> points{{10, 10}, {20, 40}, {40, 60}, {70, 70}, {90, 50}, {110, 30}, {120, 20}, {140, 30}};
    QTest::mousePress(pad.get(), Qt::LeftButton, Qt::NoModifier, points.at(0));
    for (int i = 1; i < points.size(); ++i)
        QTest::mouseMove(pad.get(), points.at(i));

    const QPainterPath &path = pad->path();
    ASSERT_EQ(path.elementCount(), 8);
    const auto at = [&](int i) { return QPointF(path.elementAt(i).x, path.elementAt(i).y); };
    EXPECT_EQ(path.elementAt(0).type, QPainterPath::MoveToElement);
    EXPECT_EQ(at(0), QPointF(10, 10));
    EXPECT_EQ(at(1), QPointF(20, 40));
    EXPECT_EQ(at(2), QPointF(40, 60));
    EXPECT_EQ(at(3), QPointF(65, 55)); // halfway between (40, 60) and (90, 50); (70, 70) drops out
    // The next curve starts where this one ended, from the last point on.
    EXPECT_EQ(at(4), QPointF(65, 55));
    EXPECT_EQ(at(5), QPointF(90, 50));
    EXPECT_EQ(at(6), QPointF(110, 30));
    // The second curve uses (90, 50) and (110, 30) as controls and ends halfway between (110, 30)
    // and (140, 30); (120, 20) drops out, as (70, 70) did.
    EXPECT_EQ(at(7), QPointF(125, 30));
    QTest::mouseRelease(pad.get(), Qt::LeftButton, Qt::NoModifier, points.last());
}

TEST_F(PeloraSignTest, ATapStillStoresATransparentPictureOfThePad)
{
    stroke({{50, 50}});
    ASSERT_TRUE(model->image().has_value());
    EXPECT_EQ(model->image()->deviceIndependentSize().toSize(), pad->size());
    // A tap leaves no curve, yet it still ends a stroke: a picture is stored, just with no pixel
    // having alpha.
    EXPECT_EQ(inkedPixels(model->image()->convertToFormat(QImage::Format_ARGB32), QRect(QPoint(), pad->size())), 0);
}

// A line drawn to x = 290 ends there, however many moves made it, by mouse
// or by finger: the points after the last whole curve are drawn and kept.
TEST_F(PeloraSignTest, EveryStrokeIsDrawnAndKeptToItsLastPoint)
{
    QPointingDevice *screen = QTest::createTouchDevice();
    // The move counts run from fewer than a first curve needs to runs that stop at different
    // places in the three-move cycle.
    const struct {
        int moves;
        bool finger;
    } cases[] = {{1, false}, {2, false},  {3, false},  {4, false}, {5, false},
                 {6, false}, {12, false}, {13, false}, {2, true},  {12, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.moves) + (c.finger ? " moves of a finger" : " moves of the mouse"));
        // Without the reset, ink from an earlier case on the same line could satisfy this case's
        // checks.
        pad->clearCanvas();
        const QList<QPoint> points = line({20, 200}, {290, 200}, c.moves);
        if (c.finger) {
            QTest::touchEvent(pad.get(), screen).press(0, points.first());
            for (qsizetype i = 1; i < points.size(); ++i)
                QTest::touchEvent(pad.get(), screen).move(0, points.at(i));
            QTest::touchEvent(pad.get(), screen).release(0, points.last());
        } else {
            stroke(points);
        }
        ASSERT_TRUE(model->image().has_value());
        const QImage image = model->image()->convertToFormat(QImage::Format_ARGB32);
        // x 275 to 288 is the last stretch before 290. Ink there shows the stroke reached its last
        // point and did not stop at the end of its last whole curve.
        EXPECT_GT(inkedPixels(image, QRect(275, 198, 14, 5)), 8) << "the end of the line is missing";
        EXPECT_GT(inkedPixels(image, QRect(25, 198, 240, 5)), 200) << "the line has gaps";
        EXPECT_EQ(inkedPixels(image, QRect(295, 0, 5, 450)), 0) << "drawn past its end";
    }
    // The last point is where the button was let go, also off the last move.
    pad->clearCanvas();
    QTest::mousePress(pad.get(), Qt::LeftButton, Qt::NoModifier, {20, 300});
    for (const QPoint &p : line({20, 300}, {200, 300}, 9))
        QTest::mouseMove(pad.get(), p);
    // The release at (260, 300) lies beyond the last move at (200, 300), so ink between x 245 and
    // 258 can only come from the release point itself.
    QTest::mouseRelease(pad.get(), Qt::LeftButton, Qt::NoModifier, {260, 300});
    EXPECT_GT(inkedPixels(model->image()->convertToFormat(QImage::Format_ARGB32), QRect(245, 298, 14, 5)), 8);
}

TEST_F(PeloraSignTest, EachStrokeEndKeepsTheEarlierStrokesInTheNewPicture)
{
    stroke(line({20, 60}, {200, 60}, 12));
    stroke(line({20, 300}, {200, 300}, 12));
    // Each release stores a new picture, and it must hold both lines, so the picture is drawn from
    // all strokes on the pad and not from the last one alone.
    const QImage image = model->image()->convertToFormat(QImage::Format_ARGB32);
    EXPECT_GT(inkedPixels(image, QRect(25, 58, 140, 5)), 100);
    EXPECT_GT(inkedPixels(image, QRect(25, 298, 140, 5)), 100);
}

TEST_F(PeloraSignTest, ClearWipesThePadAndTheRowsPicture)
{
    stroke(line({20, 60}, {200, 60}, 12));
    ASSERT_TRUE(model->image().has_value());
    EXPECT_GT(darkPixels(pad->grab().toImage(), QRect(25, 58, 140, 5)), 100) << "the stroke shows";

    // Found by object name, so the button's objectName must stay "clearButton".
    QPushButton *clear = pad->findChild<QPushButton *>(QStringLiteral("clearButton"));
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->geometry(), QRect(pad->width() - 50, 0, 50, 50));
    QTest::mouseClick(clear, Qt::LeftButton);
    // Clearing empties both the model's image and the pad's own, and the grab then shows the pad
    // repainted with no ink.
    EXPECT_FALSE(model->image().has_value());
    EXPECT_FALSE(pad->image().has_value());
    EXPECT_EQ(darkPixels(pad->grab().toImage(), QRect(25, 58, 140, 5)), 0) << "nothing of the stroke shows";

    // The button stays in the corner as the pad grows, and a click on it
    // draws nothing.
    pad->resize(360, 450);
    settleUi();
    // QRect's topRight is the last column inside the rectangle, so on a 360-wide pad it is x =
    // 359: the button follows the new right edge on resize.
    EXPECT_EQ(clear->geometry().topRight(), QPoint(359, 0));
    // Still no picture, so the earlier click went to the button and was not taken as a tap on the
    // pad, which would have stored one.
    EXPECT_FALSE(model->image().has_value());
}

TEST_F(PeloraSignTest, StartsBlankAndKeepsAStoredSignatureUntilTheFirstStrokeEnds)
{
    QImage stored(300, 450, QImage::Format_ARGB32);
    stored.fill(Qt::red);
    auto held = std::make_shared<PeloraFormRowInputModel>(PeloraRowInputTypes::Signature);
    held->setImage(stored);
    PeloraSign reopened(held);
    reopened.resize(300, 450);
    reopened.show();
    settleUi();

    // A picture already in the model is not loaded into the pad: the pad's own image is empty and
    // no red shows.
    EXPECT_FALSE(reopened.image().has_value());
    EXPECT_NE(reopened.grab().toImage().pixelColor(150, 200), QColor(Qt::red));
    QTest::mousePress(&reopened, Qt::LeftButton, Qt::NoModifier, {20, 60});
    for (const QPoint &p : line({20, 60}, {200, 60}, 12))
        QTest::mouseMove(&reopened, p);
    // Moves alone store nothing, so the old picture survives mid-stroke.
    EXPECT_EQ(held->image()->pixelColor(150, 200), QColor(Qt::red)) << "kept while drawing";
    QTest::mouseRelease(&reopened, Qt::LeftButton, Qt::NoModifier, {200, 60});
    // Only the release replaces it. (150, 200) is far from the stroke at y = 60, so the new
    // picture is transparent there.
    EXPECT_EQ(held->image()->pixelColor(150, 200).alpha(), 0) << "replaced by the new drawing";
}

TEST_F(PeloraSignTest, TellsTheDrawingHandlerWhenAStrokeBeginsAndEnds)
{
    QList<bool> told;
    pad->isDrawingHandler = [&](bool drawing) { told << drawing; };
    QTest::mousePress(pad.get(), Qt::LeftButton, Qt::NoModifier, {20, 60});
    EXPECT_EQ(told, QList<bool>{true});
    QTest::mouseMove(pad.get(), {40, 60});
    QTest::mouseRelease(pad.get(), Qt::LeftButton, Qt::NoModifier, {40, 60});
    EXPECT_EQ(told, (QList<bool>{true, false}));
    // Other buttons draw nothing.
    QTest::mouseClick(pad.get(), Qt::RightButton, Qt::NoModifier, {60, 60});
    // A right click neither starts nor ends a stroke, so the handler is not called again.
    EXPECT_EQ(told.size(), 2);
}

TEST_F(PeloraSignTest, OneFingerDrawsAndASecondFingerIsIgnored)
{
    QPointingDevice *screen = QTest::createTouchDevice();
    QTest::touchEvent(pad.get(), screen).press(0, {20, 150});
    // Finger 0 draws along y = 150; finger 1 presses at the fifth step and then moves along y =
    // 400.
    for (int i = 1; i <= 12; ++i) {
        // The second finger lands and wanders in the middle of the stroke.
        if (i == 5)
            QTest::touchEvent(pad.get(), screen).move(0, {20 + 15 * i, 150}).press(1, {100, 400});
        else if (i > 5)
            QTest::touchEvent(pad.get(), screen).move(0, {20 + 15 * i, 150}).move(1, {100 + 10 * i, 400});
        else
            QTest::touchEvent(pad.get(), screen).move(0, {20 + 15 * i, 150});
    }
    // Both fingers lift in one event. The stroke still ends and stores its picture, and finger 1's
    // release adds nothing.
    QTest::touchEvent(pad.get(), screen).release(0, {200, 150}).release(1, {220, 400});

    ASSERT_TRUE(model->image().has_value());
    const QImage image = model->image()->convertToFormat(QImage::Format_ARGB32);
    EXPECT_GT(inkedPixels(image, QRect(25, 148, 140, 5)), 100);
    // The band from y = 300 down holds all of finger 1's path.
    EXPECT_EQ(inkedPixels(image, QRect(0, 300, 300, 150)), 0) << "the second finger drew nothing";
    EXPECT_TRUE(pad->path().isEmpty());
}

TEST_F(PeloraSignTest, ACancelledTouchEndsTheStrokeLikeALift)
{
    QPointingDevice *screen = QTest::createTouchDevice();
    QTest::touchEvent(pad.get(), screen).press(0, {20, 150});
    for (int i = 1; i <= 8; ++i)
        QTest::touchEvent(pad.get(), screen).move(0, {20 + 15 * i, 150});
    // The cancel carries no points, yet the stroke up to the last move at (140, 150) is still
    // stored.
    QTouchEvent cancel(QEvent::TouchCancel, screen);
    QCoreApplication::sendEvent(pad.get(), &cancel);
    ASSERT_TRUE(model->image().has_value());
    EXPECT_GT(inkedPixels(model->image()->convertToFormat(QImage::Format_ARGB32), QRect(25, 148, 80, 5)), 50);
    EXPECT_TRUE(pad->path().isEmpty());
}

TEST(PeloraSignInForm, TheFormHandsOnTheDrawingAndNothingAfterClear)
{
    // Submission goes through MainScheduler, so the test clock lets the test step time forward
    // itself with advance.
    MainScheduler::useTestClock(true);
    auto signature = std::make_shared<PeloraFormModel>(PeloraRowInputTypes::Signature, QStringLiteral("Signed"));
    PeloraForm form({signature});
    form.resize(390, 844);
    form.show();
    settleUi();
    std::vector<std::optional<QList<PDFModel>>> submitted;
    form.submitAction = [&](const std::optional<QList<PDFModel>> &models) { submitted.push_back(models); };

    // Reaches the pad through the row's input view; qobject_cast yields null if that control is
    // not a PeloraSign.
    auto *pad = qobject_cast<PeloraSign *>(form.formRows().at(0)->rowInputView()->control());
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->inputTemplate(), signature->inputType());
    // The pad must keep enough height to sign on, while asking for no more than 100 pixels of
    // width.
    EXPECT_GE(pad->height(), 422);
    EXPECT_LE(pad->minimumSizeHint().width(), 100);

    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, {30, 100});
    for (int i = 1; i <= 20; ++i)
        QTest::mouseMove(pad, {30 + 10 * i, 100 + static_cast<int>(30 * std::sin(i / 3.0))});
    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, {230, 100});

    const auto submit = [&] {
        QTest::mouseClick(form.submitButton(), Qt::LeftButton);
        // The submit action runs only once the scheduler does, so time is stepped forward 0.15
        // after each click.
        MainScheduler::advance(0.15);
    };
    submit();
    ASSERT_EQ(submitted.size(), 1u);
    ASSERT_TRUE(submitted.at(0) && submitted.at(0)->size() == 1);
    EXPECT_EQ(submitted.at(0)->at(0).title, "Signed");
    // A signature row carries no text: its body is empty and the drawing goes in image.
    EXPECT_EQ(submitted.at(0)->at(0).body, "");
    ASSERT_TRUE(submitted.at(0)->at(0).image.has_value());

    QTest::mouseClick(pad->findChild<QPushButton *>(QStringLiteral("clearButton")), Qt::LeftButton);
    submit();
    ASSERT_EQ(submitted.size(), 2u);
    // The action still gets a list after clear, just an empty one, because a row with no picture
    // adds no entry.
    EXPECT_TRUE(submitted.at(1)->isEmpty()) << "no picture is handed on after clear";
    // Pending test tasks are dropped and the real clock is restored, so later tests start from the
    // normal scheduler.
    MainScheduler::clearTestTasks();
    MainScheduler::useTestClock(false);
}
