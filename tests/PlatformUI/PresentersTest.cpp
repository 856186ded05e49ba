/*
 * Tests the presenters (alerts, action sheets, toasts, the busy overlay and ViewAnimator) inside a
 * real AppWindow whose root is a NavigationController around one ViewController, screen. SetUp
 * puts MainScheduler on its test clock before building the window, so toast timeouts and animation
 * ends come only when a test calls MainScheduler::advance. Alerts are presented from screen and
 * answered either with pressAction by title or with real clicks and keys. The tests then check the
 * static lookups (presentedAlert, visibleToasts, current) and screen's presentedViewController to
 * see what is still on show.
 */
#include "AlertController.h"
#include "AppWindow.h"
#include "BusyOverlay.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "Toast.h"
#include "UiTestSupport.h"
#include "ViewAnimator.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

class Presenters : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test clock is on before anything is built and is switched off only after the window
        // is gone, so every test here measures time by MainScheduler::advance alone.
        MainScheduler::useTestClock(true);
        window = std::make_unique<AppWindow>();
        screen = new ViewController;
        // The fixture keeps screen only as a raw pointer and never deletes it itself.
        window->setRootViewController(new NavigationController(screen));
        window->show();
        settleUi();
    }
    void TearDown() override
    {
        // This is SetUp in reverse: the window is destroyed and the UI settled while the test
        // clock is still on.
        window.reset();
        settleUi();
        MainScheduler::useTestClock(false);
    }
    std::unique_ptr<AppWindow> window;
    ViewController *screen = nullptr;
};

TEST_F(Presenters, AlertActionPressedByTitleDismissesAndRunsItsHandlerOnce)
{
    int ok = 0;
    int cancel = 0;
    // One Default and one Cancel action, each counting its own presses, so the test can see that
    // only the pressed one ran.
    auto *alert = new AlertController("Form Incomplete", "Please fill all the mandatory fields");
    alert->addAction("OK", AlertAction::Style::Default, [&] { ++ok; });
    alert->addAction("Cancel", AlertAction::Style::Cancel, [&] { ++cancel; });
    screen->present(alert);
    settleUi();
    ASSERT_EQ(AlertController::presentedAlert(), alert);
    EXPECT_EQ(alert->alertTitle(), "Form Incomplete");
    // pressAction returns false for a title no action has. It returns true for a known title even
    // after the alert has been answered, and the counts show the handler still ran only once.
    EXPECT_FALSE(alert->pressAction("Nope"));
    EXPECT_TRUE(alert->pressAction("OK"));
    EXPECT_TRUE(alert->pressAction("OK")); // a second press does nothing more
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 0);
    // presentedAlert is already null straight after the press, while the screen's
    // presentedViewController is checked only after settling.
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    settleUi();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(Presenters, AMessageTallerThanTheWindowScrollsBetweenTheTitleAndTheActions)
{
    QStringList lines;
    // 120 lines is far taller than either window below (844 and 480 high), so the message cannot
    // show whole.
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("Line %1 of a scanned page").arg(i);
    for (AlertController::Style style : {AlertController::Style::ActionSheet, AlertController::Style::Alert}) {
        SCOPED_TRACE(style == AlertController::Style::Alert ? "alert" : "action sheet");
        for (const QSize &size : {QSize(390, 844), QSize(320, 480)}) {
            window->resize(size);
            auto *alert = new AlertController("Recognized Text", lines.join('\n'), style);
            alert->addAction("Retry");
            alert->addAction("OK");
            screen->present(alert);
            settleUi();
            const QWidget *card = alert->findChild<QWidget *>("alertCard");
            ASSERT_NE(card, nullptr);
            // The card, the title and both action buttons must lie wholly inside the alert, so
            // only the message area gives up height when space runs short.
            EXPECT_TRUE(alert->rect().contains(card->geometry())) << "the card fits the window";
            for (const char *name : {"alertTitle", "alertAction:Retry", "alertAction:OK"}) {
                const QWidget *part = alert->findChild<QWidget *>(name);
                ASSERT_NE(part, nullptr) << name;
                EXPECT_TRUE(alert->rect().contains(QRect(part->mapTo(alert, QPoint()), part->size()))) << name;
            }
            auto *area = alert->findChild<QAbstractScrollArea *>("alertMessageArea");
            ASSERT_NE(area, nullptr);
            QScrollBar *bar = area->verticalScrollBar();
            EXPECT_GT(bar->maximum(), 0) << "the rest of the text is a scroll away";
            // PageDown sent to the alert itself must move the message's scroll bar.
            QTest::keyClick(alert, Qt::Key_PageDown);
            EXPECT_GT(bar->value(), 0);
            // Each round answers its alert, so the next style or size presents a fresh one on the
            // same screen.
            EXPECT_TRUE(alert->pressAction("OK"));
            settleUi();
        }
    }
    // A short message is shown whole, without scrolling.
    auto *alert = new AlertController("Recognized Text", "Hello\nWorld", AlertController::Style::ActionSheet);
    alert->addAction("OK");
    screen->present(alert);
    settleUi();
    EXPECT_EQ(alert->findChild<QAbstractScrollArea *>("alertMessageArea")->verticalScrollBar()->maximum(), 0);
    alert->pressAction("OK");
    settleUi();
}

TEST_F(Presenters, AlertButtonsAreClickableAndTextFieldsReadable)
{
    QString entered;
    auto *alert = new AlertController("Rename", QString());
    alert->addTextField([](QLineEdit *field) { field->setPlaceholderText("Name"); });
    // The handler reads the field when Save is clicked, so it gets the text typed before the
    // click.
    alert->addAction("Save", AlertAction::Style::Default, [&] { entered = alert->textFields().first()->text(); });
    screen->present(alert);
    settleUi();
    QTest::keyClicks(alert->textFields().first(), "Inspection");
    auto *button = alert->findChild<QPushButton *>("alertAction:Save");
    ASSERT_NE(button, nullptr);
    // A real mouse click on the button found by its object name, rather than pressAction.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(entered, "Inspection");
}

TEST_F(Presenters, ToastStaysForItsSecondsOnTheTestClock)
{
    Toast::show(screen, "Go to 'Build Forms' to create a new form template", 7.0);
    ASSERT_EQ(Toast::visibleToasts().size(), 1);
    EXPECT_EQ(Toast::visibleToasts().first()->text(), "Go to 'Build Forms' to create a new form template");
    // At 6.9 s of a 7.0 s toast it is still shown; the extra 0.1 s reaches 7.0 and it goes.
    MainScheduler::advance(6.9);
    settleUi();
    EXPECT_EQ(Toast::visibleToasts().size(), 1);
    MainScheduler::advance(0.1);
    settleUi();
    EXPECT_TRUE(Toast::visibleToasts().isEmpty());
}

TEST_F(Presenters, ANewToastOnAViewReplacesTheOneItShowsAndKeepsItsOwnTime)
{
    auto *other = new QWidget(screen);
    Toast::show(other, "Saved", 2.0);
    Toast::show(screen, "Go to 'Build Forms' to create a new form template", 7.0);
    // At t=5 "Saved" (2 s from t=0) has ended, and showing the same hint again replaces the first
    // one on screen.
    MainScheduler::advance(5.0);
    Toast *second = Toast::show(screen, "Go to 'Build Forms' to create a new form template", 7.0);
    settleUi();
    ASSERT_EQ(Toast::visibleToasts().size(), 1); // "Saved" timed out; one hint, not two
    EXPECT_EQ(Toast::current(screen), second);
    Toast::show(other, "Copied", 2.0);
    EXPECT_EQ(Toast::visibleToasts().size(), 2); // one per view
    // The old hint's time no longer counts: the new one stays its 7 s.
    MainScheduler::advance(2.5);
    settleUi();
    EXPECT_EQ(Toast::visibleToasts(), QList<Toast *>{second});
    MainScheduler::advance(4.5);
    settleUi();
    EXPECT_TRUE(Toast::visibleToasts().isEmpty());
}

TEST_F(Presenters, BusyOverlayShowsItsMessageUntilHidden)
{
    // show and hide take effect at once: current() reflects each without settling the UI.
    BusyOverlay::show(screen, "Generating PDF...");
    ASSERT_NE(BusyOverlay::current(screen), nullptr);
    EXPECT_EQ(BusyOverlay::current(screen)->message(), "Generating PDF...");
    BusyOverlay::hide(screen);
    EXPECT_EQ(BusyOverlay::current(screen), nullptr);
}

TEST_F(Presenters, AnimationCutShortCompletesAtOnceAsUnfinished)
{
    QObject target;
    QList<bool> ends;
    // Starting a second animation of the same property on the same object ends the first at once
    // with finished false. The second ends with true after its 0.1 s, and a further second adds
    // nothing, so each completion runs exactly once.
    ViewAnimator::animate(&target, "scale", 0.1, nullptr, [&](bool finished) { ends.append(finished); });
    ViewAnimator::animate(&target, "scale", 0.1, nullptr, [&](bool finished) { ends.append(finished); });
    EXPECT_EQ(ends, (QList<bool>{false}));
    MainScheduler::advance(0.1);
    EXPECT_EQ(ends, (QList<bool>{false, true}));
    MainScheduler::advance(1);
    EXPECT_EQ(ends.size(), 2);
}

TEST_F(Presenters, ACompletionThatStartsTheCutAnimationAgainIsNotLost)
{
    QObject target;
    QStringList ends;
    const auto record = [&](const QString &name) {
        // name is captured by value because the returned lambda is called after record has
        // returned; ends is shared by reference.
        return [&ends, name](bool finished) { ends << name + (finished ? ":finished" : ":cut"); };
    };
    // The first completion runs when the second animation cuts it, and restarts the property,
    // which in turn cuts "second". Only "again" runs to its end.
    ViewAnimator::animate(&target, "scale", 0.1, nullptr, [&](bool finished) {
        record("first")(finished);
        ViewAnimator::animate(&target, "scale", 0.1, nullptr, record("again"));
    });
    ViewAnimator::animate(&target, "scale", 0.1, nullptr, record("second"));
    MainScheduler::advance(1);
    EXPECT_EQ(ends, QStringList({"first:cut", "second:cut", "again:finished"}));
}

TEST_F(Presenters, AnAlertOutlivingTheScreenThatPresentedItCanStillBeFoundAndAnswered)
{
    auto *nav = qobject_cast<NavigationController *>(window->rootViewController());
    ASSERT_NE(nav, nullptr);
    auto *pushed = new ViewController;
    nav->pushViewController(pushed);
    settleUi();
    int ok = 0;
    auto *alert = new AlertController("Form deleted", QString());
    alert->addAction("OK", AlertAction::Style::Default, [&] { ++ok; });
    pushed->present(alert);
    settleUi();
    // The alert was presented from a pushed screen that is now popped, but it must still be found
    // and answered.
    nav->popViewController(); // e.g. the tab closes the screen while its alert is up
    settleUi();
    ASSERT_EQ(AlertController::presentedAlert(), alert);
    // guard becomes null once the alert is deleted, which shows that answering also disposes of
    // it.
    QPointer<AlertController> guard = alert;
    EXPECT_TRUE(alert->pressAction("OK"));
    settleUi();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(screen->isAppeared());
}
