// The capture screens as a person with a screen reader meets them, opened by
// keys from their rows as the desktop delivers keys: one dialog, named, with
// the focus on a control of it from the start (never on a screen first), its
// buttons read as they read on screen; and, without a camera, a screen that
// says so instead of asking for taps it cannot take.
#include "../Shell/AccessibleTreeProbe.h"
#include "ScanTestSupport.h"

#include "AccessibleRoles.h"
#include "PointMeasureController.h"
#include "Toast.h"

#include <QAccessible>
#include <QLabel>

namespace {

// A key as the desktop sends it: to the active window, which hands it to
// its focused widget.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *window = QApplication::activeWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->windowHandle(), nullptr);
    QTest::keyClick(window->windowHandle(), key, modifiers);
    settleUi();
}

// The dialogs and alerts in view on window, by the names a reader says.
QStringList dialogsInView(QWidget *window)
{
    QStringList found;
    QSet<QAccessibleInterface *> seen;
    accessibletree::walk(QAccessible::queryAccessibleInterface(window),
                         [&](QAccessibleInterface *face) {
                             const QAccessible::Role role = face->role();
                             if (role == QAccessible::Dialog || role == QAccessible::AlertMessage)
                                 found.append(face->text(QAccessible::Name));
                         },
                         seen);
    return found;
}

class CaptureReadingTest : public ScanFormTest {
protected:
    void SetUp() override
    {
        ScanFormTest::SetUp();
        QApplication::setActiveWindow(window.get());
    }
    void TearDown() override
    {
        // Esc leaves what is still open, the innermost first.
        for (int i = 0; i < 4 && KeyboardOwnership::owner(window.get()); ++i)
            pressKey(Qt::Key_Escape);
        ScanFormTest::TearDown();
    }

    // A form of that one row; into its field, Tab to the row's action on
    // the keyboard bar.
    void reachRowAction(PeloraRowInputTypes kind)
    {
        showForm({row(kind, QStringLiteral("Row"))});
        QWidget *field = form->formRows().at(0)->rowInputView()->control();
        ASSERT_NE(field, nullptr);
        field->setFocus(Qt::TabFocusReason);
        settleUi();
        pressKey(Qt::Key_Tab);
        PeloraDoneToolbar *bar = PeloraDoneToolbar::shownFor(field);
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), bar->leadingButton());
    }
    // Space on it: its screen opens.
    void pressRowAction()
    {
        pressKey(Qt::Key_Space);
        MainScheduler::advance(0);
        settleUi();
        ASSERT_NE(KeyboardOwnership::owner(window.get()), nullptr) << "nothing opened";
    }
    void openByKeys(PeloraRowInputTypes kind)
    {
        reachRowAction(kind);
        pressRowAction();
    }
};

} // namespace

TEST_F(CaptureReadingTest, EachScannerIsOneNamedDialogWithTheFocusOnAControlReadAsItIsShown)
{
    const struct {
        const char *what;
        PeloraRowInputTypes kind;
        const char *dialog;
        const char *focused; // what a reader says of the control that has the focus
    } cases[] = {
        // No camera here: "Add Picture" is the camera screen's first control.
        {"scan text", PeloraRowInputTypes::ScanText, "Scan Text", "Add Picture"},
        {"barcode", PeloraRowInputTypes::ScanBarcode, "Scan Barcode", "Close"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reachRowAction(c.kind);
        accessibletree::FocusEvents heard;
        pressRowAction();
        EXPECT_EQ(dialogsInView(window.get()), QStringList{c.dialog});

        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(focus);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::Button) << accessibletree::describe(face).toStdString();
        EXPECT_EQ(face->text(QAccessible::Name), c.focused);

        // From the key that opened it on, the focus went to controls only.
        EXPECT_EQ(heard.unnamedOnes, QStringList());
        for (const QString &event : heard.all)
            EXPECT_FALSE(event.startsWith("[Dialog]") || event.startsWith("[Pane]")) << event.toStdString();
        EXPECT_EQ(accessibletree::unnamedFocusedNodes(window.get()), QStringList());

        for (int i = 0; i < 4 && KeyboardOwnership::owner(window.get()); ++i)
            pressKey(Qt::Key_Escape);
        delete form;
        form = nullptr;
        settleUi();
    }
}

TEST_F(CaptureReadingTest, WhileAScanIsReadTheFocusIsOnItsNamedDialog)
{
    showForm({row(PeloraRowInputTypes::ScanText, QStringLiteral("Notes"))});
    scanPages(control<PeloraScanTextView>(0));
    FreeTextScanViewController *scan = shown<FreeTextScanViewController>();
    ASSERT_NE(scan, nullptr);
    ASSERT_NE(scan->spinner(), nullptr);
    EXPECT_EQ(dialogsInView(window.get()), QStringList{"Scan Text"});
    EXPECT_TRUE(QApplication::focusWidget() == scan || scan->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(accessibletree::unnamedFocusedNodes(window.get()), QStringList());
}

TEST_F(CaptureReadingTest, WithoutACameraTheCameraScreensSaySoAndAskForNothing)
{
    camera.cameraConnected = false;
    picker->hasCamera = false;
    const struct {
        const char *what;
        PeloraRowInputTypes kind;
        const char *said; // the object name of what says so
    } cases[] = {
        {"barcode", PeloraRowInputTypes::ScanBarcode, "barcodeNoCamera"},
        {"measuring", PeloraRowInputTypes::ARMeasuring, "measureNoCamera"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openByKeys(c.kind);
        // Past the moment a hint would come.
        MainScheduler::advance(1.0);
        settleUi();
        auto *said = window->findChild<QLabel *>(QString::fromLatin1(c.said));
        ASSERT_NE(said, nullptr);
        EXPECT_TRUE(said->isVisible());
        EXPECT_EQ(said->text(), "No camera was found.");
        EXPECT_EQ(AccessibleRoles::name(said), "No camera was found.");
        QStringList toasts;
        for (const Toast *toast : Toast::visibleToasts())
            toasts.append(toast->text());
        EXPECT_EQ(toasts, QStringList()) << "asks for what it cannot do";

        for (int i = 0; i < 4 && KeyboardOwnership::owner(window.get()); ++i)
            pressKey(Qt::Key_Escape);
        delete form;
        form = nullptr;
        settleUi();
    }
}

TEST_F(CaptureReadingTest, WithACameraTheMeasuringScreenAsksForTapsAndSaysNothingOfACamera)
{
    picker->hasCamera = true;
    openByKeys(PeloraRowInputTypes::ARMeasuring);
    auto *measure = window->findChild<PointMeasureController *>();
    ASSERT_NE(measure, nullptr);
    MainScheduler::advance(1.0);
    settleUi();
    ASSERT_NE(Toast::current(measure), nullptr);
    EXPECT_EQ(Toast::current(measure)->text(), "Tap on plane to place the points");
    auto *said = measure->findChild<QLabel *>(QStringLiteral("measureNoCamera"));
    EXPECT_TRUE(!said || !said->isVisible());
}
