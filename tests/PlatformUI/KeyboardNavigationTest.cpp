// The app-wide keyboard layer: Return presses the focused button, the menu
// keys open the focused control's menu, and the focus ring follows the
// keyboard, not the mouse.
#include "FocusRing.h"
#include "KeyboardNavigation.h"
#include "UiAppearance.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A window with one control of each kind, made active so focus works.
struct Stage {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPushButton *push = new QPushButton(QStringLiteral("Save"));
    QToolButton *tool = new QToolButton;
    QCheckBox *check = new QCheckBox(QStringLiteral("Mandatory"));

    Stage()
    {
        UiAppearance::install();
        auto *layout = new QVBoxLayout(window.get());
        tool->setText(QStringLiteral("Share"));
        tool->setFocusPolicy(Qt::StrongFocus);
        for (QWidget *w : std::initializer_list<QWidget *>{push, tool, check})
            layout->addWidget(w);
        window->resize(200, 200);
        window->show();
        QApplication::setActiveWindow(window.get());
        settleUi();
    }
};

// Counts the context-menu requests a widget gets, and how they came.
class MenuCounter : public QObject {
public:
    int keyboard = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ContextMenu &&
            static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard)
            ++keyboard;
        return false;
    }
};

} // namespace

TEST(KeyboardNavigation, ReturnAndEnterPressTheFocusedButtonButNotACheckBox)
{
    const struct {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int pushes;
        int tools;
        bool checked;
    } cases[] = {
        {"Return on a push button", Qt::Key_Return, Qt::NoModifier, 1, 0, false},
        {"Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier, 1, 0, false},
        {"Return on a tool button", Qt::Key_Return, Qt::NoModifier, 0, 1, false},
        {"Return on a check box", Qt::Key_Return, Qt::NoModifier, 0, 0, false},
        {"Shift+Return presses nothing", Qt::Key_Return, Qt::ShiftModifier, 0, 0, false},
    };
    for (const auto &c : cases) {
        Stage s;
        int pushes = 0;
        int tools = 0;
        QObject::connect(s.push, &QPushButton::clicked, [&] { ++pushes; });
        QObject::connect(s.tool, &QToolButton::clicked, [&] { ++tools; });
        QWidget *target = c.tools ? static_cast<QWidget *>(s.tool)
                          : QString(c.what).contains("check") ? static_cast<QWidget *>(s.check)
                                                              : static_cast<QWidget *>(s.push);
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, c.key, c.modifiers);
        settleUi();
        EXPECT_EQ(pushes, c.pushes) << c.what;
        EXPECT_EQ(tools, c.tools) << c.what;
        EXPECT_EQ(s.check->isChecked(), c.checked) << c.what;
    }
}

TEST(KeyboardNavigation, TheMenuKeyAndShiftF10AskTheFocusedControlForItsMenu)
{
    Stage s;
    MenuCounter counter;
    s.tool->installEventFilter(&counter);
    s.tool->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s.tool, Qt::Key_Menu);
    QTest::keyClick(s.tool, Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(s.tool, Qt::Key_F10); // plain F10 is not the menu
    EXPECT_EQ(counter.keyboard, 2);
}

TEST(KeyboardNavigation, TheRingFollowsTheKeyboardAndLeavesWithAMousePress)
{
    Stage s;
    KeyboardNavigation *navigation = KeyboardNavigation::instance();
    ASSERT_NE(navigation, nullptr);
    s.push->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s.push, Qt::Key_Tab);
    settleUi();
    ASSERT_EQ(QApplication::focusWidget(), s.tool);
    ASSERT_NE(navigation->ring(), nullptr);
    EXPECT_EQ(navigation->ring()->target(), s.tool);
    EXPECT_TRUE(navigation->ring()->isVisible());
    // Drawn in the control: its picture changes and the ring's line is on its edge.
    const QImage ringed = s.tool->grab().toImage();
    EXPECT_EQ(ringed.pixelColor(1, ringed.height() / 2), FocusRing::outerColor());

    QTest::mouseClick(s.push, Qt::LeftButton);
    settleUi();
    EXPECT_EQ(navigation->ring(), nullptr) << "a mouse user sees no ring";
    const QImage plain = s.tool->grab().toImage();
    EXPECT_NE(plain.pixelColor(1, plain.height() / 2), FocusRing::outerColor());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settleUi();
    ASSERT_NE(navigation->ring(), nullptr);
    EXPECT_EQ(navigation->ring()->target(), QApplication::focusWidget());

    // A control can hand its ring to a part of it, or draw its own.
    QWidget *part = new QWidget(s.check);
    part->setGeometry(0, 0, 10, 10);
    s.check->setProperty("focusRingTarget", QVariant::fromValue<QObject *>(part));
    s.check->setFocus(Qt::TabFocusReason);
    settleUi();
    ASSERT_NE(navigation->ring(), nullptr);
    EXPECT_EQ(navigation->ring()->target(), part);
    s.check->setProperty("focusRingTarget", QVariant::fromValue<QObject *>(nullptr));
    settleUi();
    EXPECT_EQ(navigation->ring(), nullptr);
}

// A tab bar made before the screen and a top bar made after it: Tab still
// reads top bar, content, bottom bar, round again, and Shift+Tab back;
// nothing focused yet, Tab starts at the top. Text that takes Tab keeps it.
TEST(KeyboardNavigation, TabGoesInReadingOrderWhateverOrderTheBarsWereMadeIn)
{
    UiAppearance::install();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // Made with their parent, the widgets enter the window's chain in this
    // order: the bottom bar first, the top bar last.
    auto *bottom = new QWidget(&window);
    bottom->setProperty("readingOrder", QByteArrayLiteral("bottom"));
    auto *bottomLayout = new QVBoxLayout(bottom);
    auto *tabOne = new QPushButton(QStringLiteral("Forms"));
    auto *tabTwo = new QPushButton(QStringLiteral("PDFs"));
    bottomLayout->addWidget(tabOne);
    bottomLayout->addWidget(tabTwo);
    auto *first = new QPushButton(QStringLiteral("First"), &window);
    auto *notes = new QTextEdit(&window);
    auto *second = new QPushButton(QStringLiteral("Second"), &window);
    auto *top = new QPushButton(QStringLiteral("Back"), &window);
    top->setProperty("readingOrder", QByteArrayLiteral("top"));
    layout->addWidget(top);
    for (QWidget *w : std::initializer_list<QWidget *>{first, notes, second, bottom})
        layout->addWidget(w);
    window.resize(200, 400);
    window.show();
    QApplication::setActiveWindow(&window);
    settleUi();
    // As after the splash: nothing has the focus.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);

    const std::vector<QWidget *> order{top, first, notes, second, tabOne, tabTwo, top};
    QTest::keyClick(&window, Qt::Key_Tab);
    settleUi();
    EXPECT_EQ(QApplication::focusWidget(), top) << "the first Tab starts at the top";
    for (size_t i = 1; i < order.size(); ++i) {
        if (order[i - 1] == notes) {
            // Text takes Tab as a character; Ctrl+Tab leaves it, as Qt's own rule.
            QTest::keyClick(notes, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), notes);
            notes->clear();
            second->setFocus(Qt::TabFocusReason);
            continue;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settleUi();
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "Tab " << i;
    }
    for (QWidget *expected : {tabTwo, tabOne, second}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        settleUi();
        EXPECT_EQ(QApplication::focusWidget(), expected);
    }
}
