/*
 * Tests the three multiline text views that the row-input factory makes: a free text view, an
 * options view that holds comma-separated values, and a bullet list view. Each test builds a form
 * from row models with the shared test helpers, drives the view with clicks and keys, and checks
 * two things: what the view shows, and what the row's input model holds in checkedInValue. Editing
 * starts on a click or on typing. It ends when focus moves to another field, on the Done bar's
 * button, or on Return in the options view. An empty view goes back to its grey placeholder when
 * editing ends.
 */
#include "InputTestSupport.h"
#include "PeloraBulletTextView.h"
#include "PeloraButton.h"
#include "PeloraDoneToolbar.h"
#include "PeloraFormRowInputFactory.h"
#include "PeloraOptionsTextView.h"
#include "PeloraTextView.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QtMath>

using namespace InputTest;

namespace {

class MultilineTextTest : public InputControlTest {
protected:
    // Leaves the view as a person does: by going to the next field.
    static void leave(PeloraForm &form)
    {
        // A Tab-reason focus move to the form's submit button is a keyboard move to another field,
        // which ends editing; settleUi then runs the pending events so the view has finished
        // leaving before the test checks it.
        form.submitButton()->setFocus(Qt::TabFocusReason);
        settleUi();
    }
};

// The prefix the bullet view puts before each line: a space, the bullet sign and a space, three
// characters, so bullet.size() is 3 in the caret arithmetic below.
const QString bullet = QStringLiteral(" \u2022 ");

} // namespace

// Each row kind must give its own view class, and the view must hold the very same input model
// object as the row, since EXPECT_EQ here compares the shared pointers and not their contents.
TEST_F(MultilineTextTest, TheFactoryMakesTheThreeViewsWithTheRowsModel)
{
    const auto text = row(PeloraRowInputTypes::InfiniteText)->inputType();
    const auto options = row(PeloraRowInputTypes::FormBuilderOptionsTextView)->inputType();
    const auto bullets = row(PeloraRowInputTypes::SimpleBulletList)->inputType();
    const auto a = PeloraFormRowInputFactory().make(text);
    const auto b = PeloraFormRowInputFactory().make(options);
    const auto c = PeloraFormRowInputFactory().make(bullets);
    ASSERT_NE(dynamic_cast<PeloraTextView *>(a.get()), nullptr);
    ASSERT_NE(dynamic_cast<PeloraOptionsTextView *>(b.get()), nullptr);
    ASSERT_NE(dynamic_cast<PeloraBulletTextView *>(c.get()), nullptr);
    EXPECT_EQ(a->inputTemplate(), text);
    EXPECT_EQ(b->inputTemplate(), options);
    EXPECT_EQ(c->inputTemplate(), bullets);
}

TEST_F(MultilineTextTest, ANewTextRowShowsItsPlaceholderInLightGreyAndTypingReplacesIt)
{
    const auto model = row(PeloraRowInputTypes::InfiniteText);
    auto form = showForm({model});
    auto *view = control<PeloraTextView>(*form, 0);
    ASSERT_NE(view, nullptr);
    // The placeholder is real document text, so toPlainText returns it; isShowingPlaceholder is
    // what tells it apart from typed text.
    EXPECT_EQ(view->toPlainText(), "Enter Text");
    EXPECT_TRUE(view->isShowingPlaceholder());
    EXPECT_EQ(view->shownTextColor(), PeloraMultilineTextView::placeholderColor());
    EXPECT_EQ(view->font().pixelSize(), 17);
    EXPECT_GE(view->height(), 44);

    // A click clears the placeholder and switches to black text but writes nothing, so the model's
    // value stays absent until the first key.
    click(view);
    EXPECT_EQ(view->toPlainText(), "");
    EXPECT_EQ(view->shownTextColor(), QColor(Qt::black));
    EXPECT_FALSE(model->inputType()->checkedInValue().has_value());
    type(view, "abc");
    EXPECT_EQ(model->inputType()->checkedInValue(), "abc");

    // Clearing typed text stores an empty string, not an absent value, and leaving keeps that
    // empty string while the view shows the placeholder again.
    clearAll(view);
    EXPECT_EQ(model->inputType()->checkedInValue(), QString(""));
    leave(*form);
    EXPECT_EQ(view->toPlainText(), "Enter Text");
    EXPECT_TRUE(view->isShowingPlaceholder());
    EXPECT_EQ(model->inputType()->checkedInValue(), QString(""));
}

TEST_F(MultilineTextTest, TheTextViewGrowsWithItsLinesInsteadOfScrolling)
{
    const auto model = row(PeloraRowInputTypes::InfiniteText);
    auto form = showForm({model});
    auto *view = control<PeloraTextView>(*form, 0);
    click(view);
    const int oneLine = view->height();
    type(view, "one");
    key(view, Qt::Key_Return);
    type(view, "two");
    // Shift+Return inserts a plain line break just as Return does, so the stored value joins three
    // lines with "\n".
    key(view, Qt::Key_Return, Qt::ShiftModifier);
    type(view, "three");
    EXPECT_EQ(model->inputType()->checkedInValue(), "one\ntwo\nthree");
    const int threeLines = view->height();
    EXPECT_GT(threeLines, oneLine);
    // All of the text shows: nothing is left to scroll.
    EXPECT_GE(view->viewport()->height(), qCeil(view->document()->size().height()));
    // A scroll bar maximum of 0 means the view grew to fit every line rather than scrolling inside
    // a fixed height.
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
    key(view, Qt::Key_Return);
    type(view, "four");
    EXPECT_GT(view->height(), threeLines);
}

// A stored empty string is not the same as no value: the view shows empty black text and no
// placeholder, unlike the new row in the placeholder test.
TEST_F(MultilineTextTest, AStoredEmptyValueShowsAsEmptyBlackText)
{
    for (PeloraRowInputTypes kind : {PeloraRowInputTypes::InfiniteText, PeloraRowInputTypes::SimpleBulletList}) {
        SCOPED_TRACE(textValue(kind).toStdString());
        const auto model = row(kind, "");
        auto form = showForm({model});
        auto *view = control<PeloraMultilineTextView>(*form, 0);
        EXPECT_EQ(view->toPlainText(), "");
        EXPECT_FALSE(view->isShowingPlaceholder());
    }
}

TEST_F(MultilineTextTest, TheBulletListStoresEachLineWithItsBullet)
{
    const auto model = row(PeloraRowInputTypes::SimpleBulletList);
    auto form = showForm({model});
    auto *view = control<PeloraBulletTextView>(*form, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->toPlainText(), "Enter List Values");
    EXPECT_TRUE(view->isShowingPlaceholder());

    click(view);
    // Clicking an empty bullet row starts it with one bullet, so the first typed word lands after
    // the prefix.
    EXPECT_EQ(view->toPlainText(), bullet);
    EXPECT_FALSE(view->isShowingPlaceholder());
    type(view, "apples");
    key(view, Qt::Key_Return);
    type(view, "pears");
    // Return starts a new line that begins with its own bullet, and the stored value keeps every
    // prefix.
    EXPECT_EQ(model->inputType()->checkedInValue(), " \u2022 apples\n \u2022 pears");
    leave(*form);
    EXPECT_EQ(view->toPlainText(), " \u2022 apples\n \u2022 pears");
    EXPECT_EQ(model->inputType()->checkedInValue(), " \u2022 apples\n \u2022 pears");
}

TEST_F(MultilineTextTest, AReturnInMidLineSplitsTheBullet)
{
    const auto model = row(PeloraRowInputTypes::SimpleBulletList, bullet + "applepie");
    auto form = showForm({model});
    auto *view = control<PeloraBulletTextView>(*form, 0);
    click(view);
    // The caret after "apple".
    QTextCursor caret = view->textCursor();
    // 3 prefix characters plus 5 letters puts the caret at 8, between "apple" and "pie".
    caret.setPosition(bullet.size() + 5);
    view->setTextCursor(caret);
    key(view, Qt::Key_Return);
    EXPECT_EQ(model->inputType()->checkedInValue(), bullet + "apple\n" + bullet + "pie");
    // After the split the caret sits after the new line's bullet: 8, plus 1 for the line break,
    // plus 3 for the prefix, gives 12.
    EXPECT_EQ(view->textCursor().position(), bullet.size() + 5 + 1 + bullet.size());
    // A selection is replaced.
    caret = view->textCursor();
    caret.setPosition(0);
    // The selection runs from 0 to 8 and covers the first bullet and "apple"; Enter replaces it
    // with a line break and a new bullet, which leaves an empty first line ahead of " • " and " •
    // pie".
    caret.setPosition(bullet.size() + 5, QTextCursor::KeepAnchor);
    view->setTextCursor(caret);
    key(view, Qt::Key_Enter);
    EXPECT_EQ(model->inputType()->checkedInValue(), "\n" + bullet + "\n" + bullet + "pie");
}

TEST_F(MultilineTextTest, LeavingABulletRowWithOnlyItsFirstBulletKeepsTheValue)
{
    const auto model = row(PeloraRowInputTypes::SimpleBulletList);
    auto form = showForm({model});
    auto *view = control<PeloraBulletTextView>(*form, 0);
    click(view);
    // A bullet row left with only the bullet that the click added counts as untouched: the
    // placeholder returns and the value is never written.
    leave(*form);
    EXPECT_EQ(view->toPlainText(), "Enter List Values");
    EXPECT_TRUE(view->isShowingPlaceholder());
    EXPECT_FALSE(model->inputType()->checkedInValue().has_value());
}

TEST_F(MultilineTextTest, TheOptionsViewHoldsTheJoinedOptionsBeforeAnyTyping)
{
    // Given options, the view shows them joined with bare commas and writes that join over the
    // stored "ignored" as soon as it is shown.
    const auto model = row(PeloraRowInputTypes::FormBuilderOptionsTextView, "ignored", QStringList{"A", "B"});
    auto form = showForm({model});
    auto *view = control<PeloraOptionsTextView>(*form, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->toPlainText(), "A,B");
    EXPECT_FALSE(view->isShowingPlaceholder());
    EXPECT_EQ(model->inputType()->checkedInValue(), "A,B");
}

TEST_F(MultilineTextTest, TheOptionsViewWithoutOptionsShowsItsPlaceholder)
{
    const auto model = row(PeloraRowInputTypes::FormBuilderOptionsTextView, "kept");
    auto form = showForm({model});
    auto *view = control<PeloraOptionsTextView>(*form, 0);
    EXPECT_EQ(view->toPlainText(), "Give comma seperated values, Eg: Lorem, Ipsium");
    EXPECT_TRUE(view->isShowingPlaceholder());
    // It never shows the stored value, nor changes it unasked.
    EXPECT_EQ(model->inputType()->checkedInValue(), "kept");
    click(view);
    type(view, "Red, Green");
    EXPECT_EQ(model->inputType()->checkedInValue(), "Red, Green");
}

TEST_F(MultilineTextTest, EmptyingTheOptionsViewClearsTheOptions)
{
    const auto model = row(PeloraRowInputTypes::FormBuilderOptionsTextView, std::nullopt, QStringList{"A", "B"});
    auto form = showForm({model});
    auto *view = control<PeloraOptionsTextView>(*form, 0);
    click(view);
    key(view, Qt::Key_End);
    key(view, Qt::Key_Backspace);
    // One Backspace from the end removes "B" and leaves "A,"; two more remove the comma and "A",
    // and the stored value becomes an empty string.
    EXPECT_EQ(model->inputType()->checkedInValue(), "A,");
    key(view, Qt::Key_Backspace);
    key(view, Qt::Key_Backspace);
    EXPECT_EQ(model->inputType()->checkedInValue(), QString(""));
    leave(*form);
    EXPECT_TRUE(view->isShowingPlaceholder());
    EXPECT_EQ(model->inputType()->checkedInValue(), QString(""));
}

TEST_F(MultilineTextTest, ReturnEndsEditingInTheOptionsView)
{
    const auto model = row(PeloraRowInputTypes::FormBuilderOptionsTextView, std::nullopt, QStringList{"A"});
    auto form = showForm({model});
    auto *view = control<PeloraOptionsTextView>(*form, 0);
    click(view);
    key(view, Qt::Key_End);
    type(view, ",B");
    ASSERT_TRUE(view->hasFocus());
    // No Done bar for this one: Return is its done key.
    EXPECT_TRUE(PeloraDoneToolbar::find(form.get()) == nullptr || !PeloraDoneToolbar::find(form.get())->isVisible());
    // In this view Return ends editing instead of inserting a line break, so the text and value
    // stay on one line.
    key(view, Qt::Key_Return);
    EXPECT_FALSE(view->hasFocus());
    EXPECT_EQ(view->toPlainText(), "A,B");
    EXPECT_EQ(model->inputType()->checkedInValue(), "A,B");
}

TEST_F(MultilineTextTest, DoneEndsEditingOfTheTextAndBulletViews)
{
    for (PeloraRowInputTypes kind : {PeloraRowInputTypes::InfiniteText, PeloraRowInputTypes::SimpleBulletList}) {
        SCOPED_TRACE(textValue(kind).toStdString());
        const auto model = row(kind, "kept");
        auto form = showForm({model});
        auto *view = control<PeloraMultilineTextView>(*form, 0);
        click(view);
        // Unlike the options view, the free text and bullet views get a visible Done bar while
        // editing; pressing Done ends editing and hides it without touching the stored value.
        PeloraDoneToolbar *bar = PeloraDoneToolbar::find(form.get());
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isVisible());
        QTest::mouseClick(bar->doneButton(), Qt::LeftButton);
        settleUi();
        EXPECT_FALSE(view->hasFocus());
        EXPECT_FALSE(bar->isVisible());
        EXPECT_EQ(model->inputType()->checkedInValue(), "kept");
    }
}

TEST_F(MultilineTextTest, AnotherWindowTakingTheFocusDoesNotEndEditing)
{
    const auto model = row(PeloraRowInputTypes::SimpleBulletList);
    auto form = showForm({model});
    auto *view = control<PeloraBulletTextView>(*form, 0);
    click(view);
    ASSERT_EQ(view->toPlainText(), bullet);
    QWidget other;
    other.show();
    other.activateWindow();
    settleUi();
    form->activateWindow();
    // Focus leaving for another window and coming back is not a move to another field, so editing
    // goes on and the first bullet stays instead of turning back into the placeholder.
    settleUi();
    // Still editing: the first bullet is still there, no placeholder.
    EXPECT_EQ(view->toPlainText(), bullet);
}

TEST_F(MultilineTextTest, ViewsWithoutModelEditAndStoreNothing)
{
    // Views built with a null model still start on their placeholder, and outside a form they have
    // no scroll view.
    PeloraTextView text(nullptr);
    PeloraOptionsTextView options(nullptr);
    PeloraBulletTextView bullets(nullptr);
    EXPECT_TRUE(text.isShowingPlaceholder());
    EXPECT_TRUE(options.isShowingPlaceholder());
    EXPECT_TRUE(bullets.isShowingPlaceholder());
    EXPECT_EQ(text.scrollView(), nullptr);
}

TEST_F(MultilineTextTest, AViewFocusedWithItsWindowKeepsItsPlaceholderUntilThePersonTypes)
{
    const auto model = row(PeloraRowInputTypes::SimpleBulletList);
    auto form = showForm({model});
    auto *view = control<PeloraBulletTextView>(*form, 0);
    // As Qt does when a window opens: the first field gets the focus.
    view->setFocus(Qt::ActiveWindowFocusReason);
    settleUi();
    ASSERT_TRUE(view->hasFocus());
    // Focus that comes with the window does not start editing: the placeholder and the hidden Done
    // bar remain until a key is typed.
    EXPECT_TRUE(view->isShowingPlaceholder());
    const PeloraDoneToolbar *bar = PeloraDoneToolbar::find(form.get());
    EXPECT_TRUE(!bar || !bar->isVisible());
    type(view, "milk");
    bar = PeloraDoneToolbar::find(form.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // The first typed key both starts editing and gets the bullet prefix, as a click would have
    // added it.
    EXPECT_EQ(view->toPlainText(), bullet + "milk");
    EXPECT_EQ(model->inputType()->checkedInValue(), bullet + "milk");
}

TEST_F(MultilineTextTest, TabMovesOnToTheNextField)
{
    auto form = showForm({row(PeloraRowInputTypes::InfiniteText), row(PeloraRowInputTypes::InfiniteText)});
    auto *first = control<PeloraTextView>(*form, 0);
    auto *second = control<PeloraTextView>(*form, 1);
    click(first);
    type(first, "a");
    key(first, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    // Tab moves focus on instead of inserting a tab character, so the first view's text stays "a".
    EXPECT_EQ(first->toPlainText(), "a");
}

TEST_F(MultilineTextTest, TheCaretStaysInSightAsTheViewGrows)
{
    // Eight single-line rows push the text view down, so its growth would carry the caret toward
    // the bottom of the form.
    PeloraForm::Rows rows;
    for (int i = 0; i < 8; ++i)
        rows.append(row(PeloraRowInputTypes::SimpleTextField, QString::number(i)));
    rows.append(row(PeloraRowInputTypes::InfiniteText));
    auto form = showForm(rows);
    auto *view = control<PeloraTextView>(*form, 8);
    view->setFocus(Qt::MouseFocusReason);
    settleUi();
    for (int line = 0; line < 25; ++line) {
        type(view, QStringLiteral("line %1").arg(line));
        key(view, Qt::Key_Return);
    }
    settleUi();
    // cursorRect is in viewport coordinates, so it is mapped into the form before it is compared
    // with the Done bar's geometry in the same form.
    const QRect caret(view->viewport()->mapTo(form.get(), view->cursorRect().topLeft()), view->cursorRect().size());
    const QRect bar = PeloraDoneToolbar::find(form.get())->geometry();
    EXPECT_GE(caret.top(), 0);
    // The caret must stay below the form's top and above the Done bar, so the form scrolls as the
    // view grows and the bar never covers the line being typed.
    EXPECT_LE(caret.bottom(), bar.top());
}
