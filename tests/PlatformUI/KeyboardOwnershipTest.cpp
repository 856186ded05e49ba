/*
 * Tests that whatever is shown on top of a screen (an alert, a presented screen, a popover) takes
 * the keyboard and the mouse of the whole window until it goes, and that focus then returns to the
 * widget that had it. The Tabs fixture builds a shown, active AppWindow whose TabBarController
 * holds two NavigationControllers, each rooted in a FormScreen. Tests present over the first
 * screen and send keys to the focused widget through Tabs::press. They check focus, press counts,
 * the selected tab and KeyboardOwnership::owner. Each present, push or dismiss is followed by
 * settleUi before the next key, so the change has taken effect.
 */
#include "KeyboardOwnership.h"
#include "AlertController.h"
#include "AppWindow.h"
#include "NavigationBar.h"
#include "NavigationController.h"
#include "PopoverMenu.h"
#include "TabBar.h"
#include "TabBarController.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// A screen with a text field and a button that counts its presses.
class FormScreen : public ViewController {
public:
    // Object names are built from the screen's name, such as "first.field" and "first.button", so
    // a focused widget can be told apart across stacked screens.
    explicit FormScreen(const QString &name)
    {
        setObjectName(name);
        setTitle(name);
        auto *layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        field->setObjectName(name + ".field");
        button = new QPushButton(name + " button", this);
        button->setObjectName(name + ".button");
        layout->addWidget(field);
        layout->addWidget(button);
        layout->addStretch();
        // With this as the context object, the connection ends with the screen. presses is what
        // tests read after a Space, click or Esc to learn whether the screen below got the input.
        connect(button, &QPushButton::clicked, this, [this] { ++presses; });
    }
    QLineEdit *field;
    QPushButton *button;
    int presses = 0;
};

// Two tabs, each a navigation stack with a form screen at its root, in a
// shown and active window, as a person sees the app.
struct Tabs {
    // Only the window is held by the fixture. The controllers are handed to it through
    // setViewControllers and setRootViewController, and the raw pointers stay for the tests to
    // reach them.
    std::unique_ptr<AppWindow> window = std::make_unique<AppWindow>();
    TabBarController *tabs = new TabBarController;
    FormScreen *first = new FormScreen("first");
    FormScreen *second = new FormScreen("second");
    // The first tab's stack is kept as nav because tests push onto it; the second tab's stack is
    // not kept.
    NavigationController *nav = new NavigationController(first);

    Tabs()
    {
        tabs->setViewControllers({nav, new NavigationController(second)});
        window->setRootViewController(tabs);
        // Focus only works in an active window, so the window is shown and made active, and the UI
        // is settled before any test sets focus.
        window->show();
        QApplication::setActiveWindow(window.get());
        settleUi();
    }
    // Keys go where a person's keys go: to the widget with focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        // ASSERT in this void helper returns only from press: the failure is recorded, but the
        // calling test goes on with its next step.
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, mods);
    }
    static bool focusInside(const QWidget *w)
    {
        QWidget *f = QApplication::focusWidget();
        // Counts w itself or any of its descendants. It is false when nothing in the application
        // has focus.
        return f && (f == w || w->isAncestorOf(f));
    }
};

// Delete (destructive) is added before Cancel, so the order of actions differs from the order
// focus prefers. Each action appends its title to *pressed, which must outlive the alert being
// answered.
AlertController *deleteAlert(QStringList *pressed)
{
    auto *alert = new AlertController("Confirm delete", "Delete this form?");
    alert->addAction("Delete", AlertAction::Style::Destructive, [pressed] { pressed->append("Delete"); });
    alert->addAction("Cancel", AlertAction::Style::Cancel, [pressed] { pressed->append("Cancel"); });
    return alert;
}

} // namespace

TEST(KeyboardOwnership, WithAnAlertUpNoKeyOrClickReachesTheScreensOrTheTabBarBelow)
{
    Tabs t;
    // Focus is set before presenting so the test can check that it comes back to this exact
    // button.
    t.first->button->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), t.first->button);
    QStringList pressed;
    AlertController *alert = deleteAlert(&pressed);
    t.first->present(alert);
    settleUi();
    ASSERT_TRUE(Tabs::focusInside(alert));

    // A person tabbing, pressing Space and the arrows stays in the alert.
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Right,
                        Qt::Key_Left, Qt::Key_Down, Qt::Key_Up}) {
        // Space is never pressed in this loop. Its place in the list only stops the loop if an
        // earlier Tab has already let focus out, so the later keys don't land on the screen below.
        if (key == Qt::Key_Space && !Tabs::focusInside(alert))
            break;
        if (key != Qt::Key_Space) // Space on a focused action would press it: tested below
            Tabs::press(key);
        EXPECT_TRUE(Tabs::focusInside(alert)) << "after key " << key;
    }
    // Input sent straight at what lies below is dropped too.
    QTest::keyClick(t.first->button, Qt::Key_Space);
    // QTest sends these straight to the target widgets, whatever has focus. Keeping focus inside
    // the alert is therefore not enough: input aimed at covered widgets must be dropped as well.
    QTest::mouseClick(t.first->button, Qt::LeftButton);
    QTest::mouseClick(t.tabs->tabBar()->button(1), Qt::LeftButton);
    QTest::keyClick(t.tabs->tabBar()->button(1), Qt::Key_Space);
    QTest::keyClicks(t.first->field, "typed");
    settleUi();
    // Each check matches one input above: no button press, tab 0 still selected, no typed text, no
    // action run, and the alert still up.
    EXPECT_EQ(t.first->presses, 0);
    EXPECT_EQ(t.tabs->selectedIndex(), 0);
    EXPECT_TRUE(t.first->field->text().isEmpty());
    EXPECT_TRUE(pressed.isEmpty());
    EXPECT_EQ(AlertController::presentedAlert(), alert);

    // Esc is the cancel action; focus comes back where it was.
    Tabs::press(Qt::Key_Escape);
    settleUi();
    EXPECT_EQ(pressed, QStringList{"Cancel"});
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    // Focus returns to the button that was focused when the alert was presented.
    EXPECT_EQ(QApplication::focusWidget(), t.first->button);
    // And the screen takes keys again.
    Tabs::press(Qt::Key_Space);
    // No settleUi is needed here: Space on the focused button emits clicked within the key event.
    EXPECT_EQ(t.first->presses, 1);
}

TEST(KeyboardOwnership, EscAndReturnPressTheCancelAndThePreferredActionNeverADestructiveOne)
{
    using S = AlertAction::Style;
    struct Case {
        const char *what;
        QList<QPair<QString, S>> actions;
        QString preferred;
        QString onEscape; // empty: the key presses nothing, the alert stays
        QString onReturn;
    };
    const Case cases[] = {
        {"OK and Cancel", {{"OK", S::Default}, {"Cancel", S::Cancel}}, {}, "Cancel", "OK"},
        {"a lone OK", {{"OK", S::Default}}, {}, "OK", "OK"},
        {"Delete and Cancel", {{"Delete", S::Destructive}, {"Cancel", S::Cancel}}, {}, "Cancel", "Cancel"},
        {"Delete preferred", {{"Delete", S::Destructive}, {"Cancel", S::Cancel}}, "Delete", "Cancel", "Cancel"},
        {"a lone Delete", {{"Delete", S::Destructive}}, {}, {}, {}},
        // Neither is the obvious one: Return presses the focused, the first.
        {"two defaults", {{"Copy", S::Default}, {"Move", S::Default}, {"Cancel", S::Cancel}}, {}, "Cancel", "Copy"},
        {"two defaults, one preferred",
         {{"Copy", S::Default}, {"Move", S::Default}, {"Cancel", S::Cancel}},
         "Move",
         "Cancel",
         "Move"},
        {"save, discard or cancel",
         {{"Save", S::Default}, {"Discard", S::Destructive}, {"Cancel", S::Cancel}},
         {},
         "Cancel",
         "Save"},
    };
    for (const Case &c : cases) {
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
            // Each case runs twice, once per key, and each run builds a fresh Tabs, so a press or
            // a leftover alert from one run can't reach the next.
            SCOPED_TRACE(std::string(c.what) + (key == Qt::Key_Escape ? " / Esc" : " / Return"));
            Tabs t;
            QStringList pressed;
            auto *alert = new AlertController("Title", "Message");
            for (const auto &[title, style] : c.actions)
                alert->addAction(title, style, [&pressed, title = title] { pressed.append(title); });
            // An empty preferred string is passed for the cases that name none.
            alert->setPreferredAction(c.preferred);
            t.first->present(alert);
            settleUi();
            Tabs::press(key);
            settleUi();
            const QString expected = key == Qt::Key_Escape ? c.onEscape : c.onReturn;
            EXPECT_EQ(pressed, expected.isEmpty() ? QStringList() : QStringList{expected});
            // The alert is gone exactly when a title was expected. For example, "a lone Delete"
            // expects nothing for Esc and nothing for Return, so it stays up.
            EXPECT_EQ(AlertController::presentedAlert() == nullptr, !expected.isEmpty());
            if (AlertController::presentedAlert()) {
                // An alert still up is answered by its first action's title, so it is not left
                // presented. For "a lone Delete" that presses Delete.
                EXPECT_TRUE(alert->pressAction(c.actions.first().first)); // tests can still answer it
            }
            settleUi();
        }
    }
}

TEST(KeyboardOwnership, ReturnInAnAlertTextFieldPressesThePreferredActionWithWhatWasTyped)
{
    Tabs t;
    QString saved;
    auto *alert = new AlertController("Rename", QString());
    alert->addTextField();
    alert->addAction("Cancel", AlertAction::Style::Cancel);
    // The action reads the field when it runs, so it sees the text typed before Return.
    alert->addAction("Save", AlertAction::Style::Default, [&] { saved = alert->textFields().first()->text(); });
    t.first->present(alert);
    settleUi();
    // An alert with a text field puts focus in that field first, not on an action.
    ASSERT_EQ(QApplication::focusWidget(), alert->textFields().first());
    QTest::keyClicks(QApplication::focusWidget(), "Site visit");
    // Return from inside the field presses Save. Save is the only Default action; Cancel is the
    // cancel action.
    Tabs::press(Qt::Key_Return);
    settleUi();
    EXPECT_EQ(saved, "Site visit");
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
}

TEST(KeyboardOwnership, SpaceOnAFocusedActionPressesItAndArrowsMoveBetweenActions)
{
    Tabs t;
    QStringList pressed;
    t.first->present(deleteAlert(&pressed));
    settleUi();
    // Focus starts on the action that is not destructive, never on Delete.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "alertAction:Cancel");
    // Down on the last action wraps to the first; Up from the first goes back to the last.
    Tabs::press(Qt::Key_Down); // round to the first
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "alertAction:Delete");
    Tabs::press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "alertAction:Cancel");
    Tabs::press(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "alertAction:Delete");
    // Space presses whichever action is focused, including a destructive one.
    Tabs::press(Qt::Key_Space);
    settleUi();
    EXPECT_EQ(pressed, QStringList{"Delete"});
}

TEST(KeyboardOwnership, APresentedScreenTakesFocusKeepsTabInsideAndGivesFocusBack)
{
    Tabs t;
    t.first->field->setFocus();
    auto *modal = new FormScreen("modal");
    t.first->present(modal);
    settleUi();
    // A presented screen gets focus on its first focusable widget, here the field, not on the
    // field of the screen below that had focus.
    EXPECT_EQ(QApplication::focusWidget(), modal->field); // its first field
    QTest::keyClicks(QApplication::focusWidget(), "abc");
    EXPECT_EQ(modal->field->text(), "abc");
    // Even steps press Tab, Tab and odd steps press Backtab, Tab: ten key presses over the modal's
    // two widgets, and focus must wrap inside the modal each time.
    for (int i = 0; i < 5; ++i) {
        Tabs::press(i % 2 ? Qt::Key_Backtab : Qt::Key_Tab);
        Tabs::press(Qt::Key_Tab);
        EXPECT_TRUE(Tabs::focusInside(modal));
    }
    // A covered screen asking for focus does not get it.
    t.first->button->setFocus();
    // Calling setFocus directly on a covered widget is refused, not only Tab moves into it.
    EXPECT_TRUE(Tabs::focusInside(modal));
    // Nor do its shortcuts fire.
    int shortcuts = 0;
    // The shortcut sits on the covered screen in the same window, so it would fire if ownership
    // didn't block it.
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), t.first);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcuts; });
    Tabs::press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(shortcuts, 0);

    modal->dismiss();
    settleUi();
    // Focus goes back to the field that had it before the modal was presented.
    EXPECT_EQ(QApplication::focusWidget(), t.first->field);
    Tabs::press(Qt::Key_S, Qt::ControlModifier);
    // After the dismissal the same Ctrl+S now reaches the shortcut, once.
    EXPECT_EQ(shortcuts, 1);
}

TEST(KeyboardOwnership, StackedOwnersGiveFocusBackInTurnAlsoWhenDismissedTogether)
{
    Tabs t;
    t.first->button->setFocus();
    auto *modal = new FormScreen("modal");
    t.first->present(modal);
    settleUi();
    modal->button->setFocus();
    QStringList pressed;
    modal->present(deleteAlert(&pressed));
    settleUi();
    // With two owners stacked, the topmost one, the alert, owns the window.
    EXPECT_EQ(KeyboardOwnership::owner(t.window.get()), AlertController::presentedAlert());
    Tabs::press(Qt::Key_Escape);
    settleUi();
    // Cancelling the alert gives focus back to the modal's button, which was focused when the
    // alert came up, not to the screen below the modal.
    EXPECT_EQ(QApplication::focusWidget(), modal->button);

    // The alert and the screen under it go in one dismissal: focus goes back
    // below both.
    modal->present(deleteAlert(&pressed));
    settleUi();
    // Dismissing the modal also takes the alert it presents. Focus skips the modal's own widgets
    // and goes back to the button focused before the modal was presented.
    modal->dismissSelf();
    settleUi();
    EXPECT_EQ(QApplication::focusWidget(), t.first->button);
    EXPECT_EQ(KeyboardOwnership::owner(t.window.get()), nullptr);
}

TEST(KeyboardOwnership, BackByAltLeftOrEscOnAPushedScreenButEscNotUnderAModal)
{
    Tabs t;
    auto *pushed = new FormScreen("pushed");
    t.nav->pushViewController(pushed);
    settleUi();
    pushed->field->setFocus();
    // Alt+Left from a widget inside the pushed screen pops it.
    Tabs::press(Qt::Key_Left, Qt::AltModifier);
    settleUi();
    EXPECT_EQ(t.nav->topViewController(), t.first);

    // At the root there is nothing to go back to.
    t.first->button->setFocus();
    Tabs::press(Qt::Key_Left, Qt::AltModifier);
    Tabs::press(Qt::Key_Escape);
    settleUi();
    // At the root neither Alt+Left nor Esc pops anything, so the stack keeps its single screen.
    EXPECT_EQ(t.nav->viewControllers().size(), 1);

    auto *again = new FormScreen("again");
    t.nav->pushViewController(again);
    settleUi();
    again->button->setFocus();
    // Under an alert Esc is the alert's; the stack stays.
    QStringList pressed;
    again->present(deleteAlert(&pressed));
    settleUi();
    Tabs::press(Qt::Key_Left, Qt::AltModifier);
    Tabs::press(Qt::Key_Escape);
    settleUi();
    // Under the alert, Alt+Left does nothing and Esc is taken by the alert's Cancel, so pressed
    // holds only "Cancel".
    EXPECT_EQ(pressed, QStringList{"Cancel"});
    EXPECT_EQ(t.nav->topViewController(), again);
    // With it gone, Esc goes back.
    Tabs::press(Qt::Key_Escape);
    settleUi();
    EXPECT_EQ(t.nav->topViewController(), t.first);

    // A screen that hides its back button handles leaving itself.
    auto *guarded = new FormScreen("guarded");
    // hidesBackButton also turns off Alt+Left, so the screen stays on top.
    guarded->navigationItem().hidesBackButton = true;
    t.nav->pushViewController(guarded);
    settleUi();
    guarded->field->setFocus();
    Tabs::press(Qt::Key_Left, Qt::AltModifier);
    settleUi();
    EXPECT_EQ(t.nav->topViewController(), guarded);
}

TEST(KeyboardOwnership, AltLeftGoesBackInsideAPresentedNavigationStack)
{
    Tabs t;
    auto *inner = new FormScreen("inner");
    auto *presentedNav = new NavigationController(inner);
    t.first->present(presentedNav);
    settleUi();
    auto *deeper = new FormScreen("deeper");
    presentedNav->pushViewController(deeper);
    settleUi();
    deeper->field->setFocus();
    // Back acts on the stack that holds the focus, the presented one; the tab's own stack keeps
    // its screen.
    Tabs::press(Qt::Key_Left, Qt::AltModifier);
    settleUi();
    EXPECT_EQ(presentedNav->topViewController(), inner);
    EXPECT_EQ(t.nav->topViewController(), t.first); // the stack below is untouched
}

TEST(KeyboardOwnership, APopoverOwnsTheKeyboardUntilItCloses)
{
    Tabs t;
    t.first->button->setFocus();
    PopoverMenu menu;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *share = new QPushButton("Share", content);
    auto *remove = new QPushButton("Delete", content);
    layout->addWidget(share);
    layout->addWidget(remove);
    // The popover shows content anchored at the focused button, so that button is both the anchor
    // and the widget focus should return to.
    menu.show(content, t.first->button);
    settleUi();
    // Focus goes to the first focusable widget of the content.
    EXPECT_EQ(QApplication::focusWidget(), share);
    // Three Tabs over two buttons wrap around, and focus must stay in the popover's card each
    // time.
    for (int i = 0; i < 3; ++i) {
        Tabs::press(Qt::Key_Tab);
        EXPECT_TRUE(Tabs::focusInside(menu.card()));
    }
    // While the popover is up, a click on the tab bar doesn't change the tab.
    QTest::mouseClick(t.tabs->tabBar()->button(1), Qt::LeftButton);
    EXPECT_EQ(t.tabs->selectedIndex(), 0);
    Tabs::press(Qt::Key_Escape);
    settleUi();
    EXPECT_FALSE(menu.isShown());
    EXPECT_EQ(QApplication::focusWidget(), t.first->button);
    // Once the popover is closed, the same click selects the second tab.
    QTest::mouseClick(t.tabs->tabBar()->button(1), Qt::LeftButton);
    EXPECT_EQ(t.tabs->selectedIndex(), 1);
}
