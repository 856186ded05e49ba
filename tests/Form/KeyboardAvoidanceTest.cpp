#include "InputTestSupport.h"
#include "PeloraBulletTextView.h"
#include "PeloraDoneToolbar.h"
#include "PeloraKeyboardAvoidance.h"
#include "PeloraOptionsTextView.h"
#include "PeloraSimpleTextField.h"
#include "PeloraTextView.h"

#include <QInputMethod>
#include <QScrollBar>

using namespace InputTest;

namespace {

// Stands in for a touch screen's keyboard while the test runs.
class OnScreenKeyboard {
public:
    OnScreenKeyboard()
    {
        PeloraKeyboardAvoidance::setKeyboardRectangleSource([this] { return m_rect; });
    }
    ~OnScreenKeyboard() { PeloraKeyboardAvoidance::setKeyboardRectangleSource(nullptr); }

    // The keyboard comes up over the bottom of a window of that height.
    void show(double height, double windowHeight, double width = 390)
    {
        m_rect = QRectF(0, windowHeight - height, width, height);
        emit QGuiApplication::inputMethod()->keyboardRectangleChanged();
        settleUi();
    }
    void hide()
    {
        m_rect = QRectF();
        emit QGuiApplication::inputMethod()->keyboardRectangleChanged();
        settleUi();
    }

private:
    QRectF m_rect;
};

class KeyboardAvoidanceTest : public InputControlTest {};

PeloraForm::Rows textRows(int count, PeloraRowInputTypes kind = PeloraRowInputTypes::SimpleTextField)
{
    PeloraForm::Rows rows;
    for (int i = 0; i < count; ++i)
        rows.append(row(kind, QString::number(i)));
    return rows;
}

} // namespace

TEST(KeyboardRule, TextFieldScrollFollowsTheRule)
{
    struct Case {
        double screen, keyboard, top, expected;
    };
    // limit = screen - (keyboard + 40)
    const Case cases[] = {
        {844, 300, 100, 0},     // near the top: |150| <= 504
        {844, 300, 454, 0},     // |504| <= 504: just stays
        {844, 300, 455, 199},   // |505| > 504: |455 - 504| + 150
        {844, 300, 604, 250},   // 100 below the limit: 100, then 150
        {844, 0, 900, 246},     // no height: limit 804
        {844, 300, -600, 1254}, // far above the window: |-550| > 504, |-600 - 504| + 150
        {844, 300, -10, 0},     // just above the window: |40| <= 504
        {600, 600, 0, 190},     // limit -40: |50| > -40, |0 + 40| + 150
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.top);
        EXPECT_DOUBLE_EQ(PeloraKeyboardAvoidance::textFieldScroll(c.screen, c.keyboard, c.top), c.expected);
    }
}

TEST(KeyboardRule, OptionsViewScrollFollowsTheRule)
{
    struct Case {
        double screen, keyboard, bottom, expected;
    };
    // limit = screen - (keyboard + 100)
    const Case cases[] = {
        {844, 300, 400, 0},   {844, 300, 444, 0},   {844, 300, 445, 1},
        {844, 300, 600, 156}, {844, 300, -500, 56}, {844, 800, 0, 56},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bottom);
        EXPECT_DOUBLE_EQ(PeloraKeyboardAvoidance::optionsViewScroll(c.screen, c.keyboard, c.bottom), c.expected);
    }
}

TEST(KeyboardRule, RevealMovesAsLittleAsPossible)
{
    struct Case {
        int current, visible, top, bottom, expected;
    };
    const Case cases[] = {
        {0, 500, 100, 200, 0},     // in view
        {0, 500, 450, 550, 50},    // below: bottom edge to the bottom
        {300, 500, 100, 200, 100}, // above: top edge to the top
        {0, 500, 100, 700, 100},   // taller than the view: its top
        {200, 500, 200, 700, 200}, // exactly fits
    };
    for (const Case &c : cases)
        EXPECT_EQ(PeloraKeyboardAvoidance::revealPosition(c.current, c.visible, c.top, c.bottom), c.expected);
}

TEST_F(KeyboardAvoidanceTest, WithoutAnOnScreenKeyboardTheRectangleIsEmpty)
{
    // The desktop: the input method knows no keyboard.
    EXPECT_TRUE(PeloraKeyboardAvoidance::keyboardRectangle().isEmpty());
}

TEST_F(KeyboardAvoidanceTest, OnlyTheFieldBeingEditedScrollsTheFormByTheRule)
{
    OnScreenKeyboard keyboard;
    auto form = showForm(textRows(30));
    QScrollBar *scroll = form->verticalScrollBar();
    auto *edited = control<PeloraSimpleTextField>(*form, 12);
    // Below the fold: the focus brings it into view first.
    edited->setFocus(Qt::MouseFocusReason);
    settleUi();
    ASSERT_TRUE(edited->hasFocus());
    ASSERT_GT(scroll->value(), 0);
    const int before = scroll->value();
    // A keyboard that puts the limit 100 above the field's top edge.
    const double top = edited->mapTo(form.get(), QPoint(0, 0)).y();
    const double keyboardHeight = form->height() - 40 - (top - 100);
    ASSERT_GT(keyboardHeight, 0);
    keyboard.show(keyboardHeight, form->height());
    EXPECT_EQ(scroll->value(), before + 250);
    // The other fields heard the keyboard too and did nothing.
    EXPECT_FALSE(control<PeloraSimpleTextField>(*form, 11)->hasFocus());
    // Going leaves the form where it is.
    keyboard.hide();
    EXPECT_EQ(scroll->value(), before + 250);
}

TEST_F(KeyboardAvoidanceTest, AFieldNearTheTopDoesNotScrollTheForm)
{
    OnScreenKeyboard keyboard;
    auto form = showForm(textRows(30));
    auto *first = control<PeloraSimpleTextField>(*form, 0);
    click(first);
    keyboard.show(300, form->height());
    EXPECT_EQ(form->verticalScrollBar()->value(), 0);
}

TEST_F(KeyboardAvoidanceTest, TheDoneBarSitsOnTopOfTheKeyboard)
{
    OnScreenKeyboard keyboard;
    auto form = showForm(textRows(3));
    click(control<PeloraSimpleTextField>(*form, 0));
    PeloraDoneToolbar *bar = PeloraDoneToolbar::find(form.get());
    ASSERT_NE(bar, nullptr);
    keyboard.show(300, form->height());
    EXPECT_EQ(bar->geometry().bottom(), form->height() - 300 - 1);
    keyboard.hide();
    EXPECT_EQ(bar->geometry().bottom(), form->height() - 1);
}

TEST_F(KeyboardAvoidanceTest, MultiLineViewsMakeRoomForTheKeyboardUntilItGoes)
{
    OnScreenKeyboard keyboard;
    for (PeloraRowInputTypes kind : {PeloraRowInputTypes::InfiniteText, PeloraRowInputTypes::SimpleBulletList}) {
        SCOPED_TRACE(textValue(kind).toStdString());
        auto form = showForm(textRows(3, kind));
        auto *view = control<PeloraMultilineTextView>(*form, 1);
        ASSERT_NE(view, nullptr);
        keyboard.show(300, form->height());
        EXPECT_EQ(form->contentInsets(), QMargins()); // nobody is editing
        click(view);
        keyboard.show(300, form->height());
        EXPECT_EQ(form->contentInsets(), QMargins(0, 0, 0, 300));
        keyboard.hide();
        EXPECT_EQ(form->contentInsets(), QMargins());
    }
}

TEST_F(KeyboardAvoidanceTest, TheOptionsViewScrollsTheFormByItsRule)
{
    OnScreenKeyboard keyboard;
    PeloraForm::Rows rows = textRows(12);
    rows.append(row(PeloraRowInputTypes::FormBuilderOptionsTextView, std::nullopt, QStringList{"A", "B"}));
    rows.append(textRows(12));
    auto form = showForm(rows);
    auto *view = control<PeloraOptionsTextView>(*form, 12);
    ASSERT_NE(view, nullptr);
    view->setFocus(Qt::MouseFocusReason);
    settleUi();
    ASSERT_TRUE(view->hasFocus());
    QScrollBar *scroll = form->verticalScrollBar();
    const int before = scroll->value();
    const double bottom = view->mapTo(form.get(), QPoint(0, view->height())).y();
    const double limitBelow = 150; // the view's bottom edge lies 150 below the limit
    ASSERT_GT(form->height() - 100 - (bottom - limitBelow), 0);
    const double keyboardHeight = form->height() - 100 - (bottom - limitBelow);
    keyboard.show(keyboardHeight, form->height());
    EXPECT_EQ(scroll->value(), before + 150);
    keyboard.hide();
    EXPECT_EQ(scroll->value(), before + 150);
}
