// Alerts and action sheets as a person reads them: with a screen reader
// (role, name, description, where the focus lands, what Return presses) and
// with the eye (the whole message, whatever its length and the window's
// width).
#include "AlertController.h"
#include "AppWindow.h"
#include "NavigationController.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

// Fixture that gives each test a shown 390 x 844 window whose root is a navigation controller
// around a plain screen, which presents the alerts.
class AlertReading : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<AppWindow>();
        screen = new ViewController;
        window->setRootViewController(new NavigationController(screen));
        window->resize(390, 844);
        window->show();
        // The window is made active so that presenting an alert can move the keyboard focus into
        // it; the focus checks rely on this.
        QApplication::setActiveWindow(window.get());
        settleUi();
    }
    void TearDown() override
    {
        // Dismisses any alert still up, for instance after a failed ASSERT stopped a test
        // mid-case, before the window it sits in is destroyed.
        for (AlertController *alert : AlertController::presentedAlerts())
            alert->dismissSelf();
        window.reset();
        settleUi();
    }
    // Presents on the fixture's screen and settles the UI, so layout and focus are final before
    // the caller checks them.
    AlertController *present(AlertController *alert)
    {
        screen->present(alert);
        settleUi();
        return alert;
    }
    std::unique_ptr<AppWindow> window;
    ViewController *screen = nullptr;
};

using S = AlertAction::Style;

} // namespace

TEST_F(AlertReading, AnAlertIsReadAsAnAlertByItsTitleAndMessageWithTheFocusOnAnAction)
{
    struct Case {
        const char *what;
        QString title;
        QString message;
        AlertController::Style style;
        QList<QPair<QString, S>> actions;
        bool field;
        QAccessible::Role role;
        QString name;
        QString description;
        // Matched against the focus widget's objectName, such as alertAction:OK or
        // alertTextField:0.
        QString focused; // objectName
    };
    // The focus rules these cases pin down: when Cancel sits beside a destructive action, the
    // focus is on Cancel. An action sheet starts on its first action, and an alert with a text
    // field starts in the field. Alerts read as AlertMessage and sheets as Dialog.
    const Case cases[] = {
        {"Form Incomplete",
         "Form Incomplete",
         "Please fill all the mandatory fields",
         AlertController::Style::Alert,
         {{"OK", S::Default}},
         false,
         QAccessible::AlertMessage,
         "Form Incomplete",
         "Please fill all the mandatory fields",
         "alertAction:OK"},
        {"a question with a destructive answer",
         "Delete PDF",
         "Delete “Visit.pdf”?",
         AlertController::Style::Alert,
         {{"Delete", S::Destructive}, {"Cancel", S::Cancel}},
         false,
         QAccessible::AlertMessage,
         "Delete PDF",
         "Delete “Visit.pdf”?",
         "alertAction:Cancel"},
        {"PDF Actions",
         "PDF Actions",
         "Visit.pdf",
         AlertController::Style::ActionSheet,
         {{"Lock PDF", S::Default}, {"Share", S::Default}, {"Cancel", S::Cancel}},
         false,
         QAccessible::Dialog,
         "PDF Actions",
         "Visit.pdf",
         "alertAction:Lock PDF"},
        {"a sheet with no title",
         "",
         "",
         AlertController::Style::ActionSheet,
         {{"Take photo", S::Default}, {"Cancel", S::Cancel}},
         false,
         QAccessible::Dialog,
         "",
         "",
         "alertAction:Take photo"},
        {"a password asked for",
         "Enter the PDF password",
         "",
         AlertController::Style::Alert,
         {{"Submit", S::Default}, {"Cancel", S::Default}},
         true,
         QAccessible::AlertMessage,
         "Enter the PDF password",
         "",
         "alertTextField:0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *alert = new AlertController(c.title, c.message, c.style);
        if (c.field)
            alert->addTextField([](QLineEdit *field) { field->setPlaceholderText("Password"); });
        for (const auto &[title, style] : c.actions)
            alert->addAction(title, style);
        present(alert);
        // The alert widget itself is asked for its accessible interface; a null one would mean it
        // is not exposed at all.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(alert);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), c.role);
        EXPECT_EQ(face->text(QAccessible::Name), c.name);
        EXPECT_EQ(face->text(QAccessible::Description), c.description);
        // Every presented alert must report itself as modal to assistive technology.
        EXPECT_TRUE(face->state().modal);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->objectName(), c.focused);
        // What has the focus is read by its name too.
        QAccessibleInterface *focusFace = QAccessible::queryAccessibleInterface(focus);
        EXPECT_FALSE(focusFace->text(QAccessible::Name).isEmpty());
        // Each case is dismissed before the next, so its focus and presented state do not leak
        // into the following case.
        alert->dismissSelf();
        settleUi();
    }
}

TEST_F(AlertReading, ReturnPressesTheFocusedActionAsSpaceDoes)
{
    const struct {
        const char *what;
        int downs; // arrow presses from where the focus starts
        QString pressed;
    } cases[] = {
        {"where the focus starts", 0, "Lock PDF"},
        {"one action down", 1, "Share"},
        {"the last one", 2, "Cancel"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Collects, in order, the titles of the actions whose callbacks ran.
        QStringList pressed;
        auto *alert = new AlertController("PDF Actions", "Visit.pdf", AlertController::Style::ActionSheet);
        // title is copied into each callback, so each action appends its own title.
        for (const QString title : {"Lock PDF", "Share"})
            alert->addAction(title, S::Default, [&pressed, title] { pressed.append(title); });
        alert->addAction("Cancel", S::Cancel, [&pressed] { pressed.append("Cancel"); });
        present(alert);
        for (int i = 0; i < c.downs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settleUi();
        // Exactly one action ran, the focused one, and pressing it dismissed the sheet.
        EXPECT_EQ(pressed, QStringList{c.pressed});
        EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    }
}

TEST_F(AlertReading, EveryLineOfTheMessageIsShownWholeAtEveryWidth)
{
    const QString longWord = QStringLiteral("https://example.org/a/very/long/address/without/any/space/in/it/at/all");
    const struct {
        const char *what;
        QString message;
    } messages[] = {
        {"three lines of an error",
         "“amplifyconfiguration.json” is larger than the 64 KiB a configuration file may have."},
        {"a scanned line longer than the sheet", "Scanned from the label:\n" + longWord + "\nEnd of page"},
        {"a short one", "Saved."},
    };
    // Two window sizes, two styles and three messages make twelve alerts, each presented and
    // dismissed in turn.
    for (const QSize &size : {QSize(320, 480), QSize(390, 844)}) {
        window->resize(size);
        for (AlertController::Style style : {AlertController::Style::Alert, AlertController::Style::ActionSheet}) {
            for (const auto &m : messages) {
                SCOPED_TRACE(QStringLiteral("%1 at %2 wide, %3")
                                 .arg(m.what)
                                 .arg(size.width())
                                 .arg(style == AlertController::Style::Alert ? "alert" : "sheet")
                                 .toStdString());
                // Each alert has a single default OK action; only the message varies.
                auto *alert = new AlertController("Error", m.message, style);
                alert->addAction("OK");
                present(alert);
                auto *area = alert->findChild<QScrollArea *>("alertMessageArea");
                auto *label = alert->findChild<QLabel *>("alertMessage");
                ASSERT_NE(area, nullptr);
                ASSERT_NE(label, nullptr);
                // Short enough for the window: all of it in view, no scrolling.
                EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
                // The viewport must be at least as tall as the label needs at its current width,
                // so no line is clipped at the bottom.
                EXPECT_GE(area->viewport()->height(), label->heightForWidth(label->width()));
                // No line runs past the label's edges.
                const QRect text = label->contentsRect();
                const QFontMetrics metrics(label->font());
                // The test splits the label's text at its line breaks and measures each displayed
                // line alone, including the pieces of the unbroken address.
                for (const QString &line : label->text().split('\n'))
                    EXPECT_LE(metrics.horizontalAdvance(line), text.width()) << line.toStdString();
                // The label itself must not be wider than the visible viewport, or its right part
                // would be out of view.
                EXPECT_LE(label->width(), area->viewport()->width());
                // All of the message is there, only broken into lines.
                EXPECT_EQ(label->text().remove('\n').remove(' '), QString(m.message).remove('\n').remove(' '));
                alert->dismissSelf();
                settleUi();
            }
        }
    }
}

TEST_F(AlertReading, ASheetWithNothingToSayStartsWithItsFirstAction)
{
    // With no title and no message, nothing should be laid out above the actions.
    auto *sheet = new AlertController(QString(), QString(), AlertController::Style::ActionSheet);
    sheet->addAction("Take photo");
    sheet->addAction("Cancel", S::Cancel);
    present(sheet);
    QWidget *card = sheet->findChild<QWidget *>("alertCard");
    QWidget *first = sheet->findChild<QWidget *>("alertAction:Take photo");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(first, nullptr);
    // The first action's top edge, mapped into the card's coordinates, sits at y 0.
    EXPECT_EQ(first->mapTo(card, QPoint(0, 0)).y(), 0) << "no empty band above the actions";
}
