/*
 * Drives the plain, password and number text controls of a form row through simulated clicks,
 * typing, pasting and focus changes. For each one it checks the text the control keeps on screen
 * and the checked-in value it writes to its row model. Rows are built with row(), shown with
 * showForm(), and each control is fetched by row index with control<T>(). settleUi() lets pending
 * events run before a check. The later tests follow the done toolbar that appears while a field is
 * edited: which field it serves, where it sits, and how it goes away when Done is pressed or its
 * field is deleted.
 */
#include "InputTestSupport.h"
#include "KeyboardOwnership.h"
#include "PeloraDoneToolbar.h"
#include "PeloraFormRowInputFactory.h"
#include "PeloraFormRowInputModel.h"
#include "PeloraNumberTextField.h"
#include "PeloraPasswordTextField.h"
#include "PeloraSimpleTextField.h"
#include "PeloraTextChangeFilter.h"

#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace InputTest;

namespace {

// An empty fixture. Every helper used below comes from InputControlTest, including row, showForm,
// control, click, type, paste, key, clearAll and settleUi.
class TextFieldTest : public InputControlTest {};

} // namespace

TEST_F(TextFieldTest, TheFactoryMakesTheThreeFieldsWithTheRowsModel)
{
    const auto simple = row(PeloraRowInputTypes::SimpleTextField)->inputType();
    const auto password = row(PeloraRowInputTypes::FormBuilderPwdTextField)->inputType();
    const auto number = row(PeloraRowInputTypes::NumericTextField)->inputType();
    // Each control comes from a fresh factory. The dynamic_casts pin the concrete class chosen for
    // each row type, and inputTemplate() must equal the input-type object the control was made
    // from.
    const auto a = PeloraFormRowInputFactory().make(simple);
    const auto b = PeloraFormRowInputFactory().make(password);
    const auto c = PeloraFormRowInputFactory().make(number);
    ASSERT_NE(dynamic_cast<PeloraSimpleTextField *>(a.get()), nullptr);
    ASSERT_NE(dynamic_cast<PeloraPasswordTextField *>(b.get()), nullptr);
    ASSERT_NE(dynamic_cast<PeloraNumberTextField *>(c.get()), nullptr);
    EXPECT_EQ(a->inputTemplate(), simple);
    EXPECT_EQ(b->inputTemplate(), password);
    EXPECT_EQ(c->inputTemplate(), number);
}

TEST_F(TextFieldTest, LooksLikeAFormField)
{
    auto form = showForm({row(PeloraRowInputTypes::SimpleTextField)});
    auto *field = control<PeloraSimpleTextField>(*form, 0);
    ASSERT_NE(field, nullptr);
    // These look values are pinned: the placeholder, a 17 px font, a 10 px left text margin and a
    // height of at least 44 px. Any change to the field's style has to change these numbers too.
    EXPECT_EQ(field->placeholderText(), "Enter value");
    EXPECT_EQ(field->font().pixelSize(), 17);
    EXPECT_GE(field->height(), 44);
    EXPECT_EQ(field->textMargins().left(), 10);
    EXPECT_TRUE(field->text().isEmpty());
    // Inside a form the field finds the form to scroll.
    EXPECT_EQ(field->scrollView(), form.get());
}

TEST_F(TextFieldTest, ShowsTheStoredValueAndKeepsItUntilTheUserEdits)
{
    const auto model = row(PeloraRowInputTypes::SimpleTextField, "12.5");
    auto form = showForm({model});
    auto *field = control<PeloraSimpleTextField>(*form, 0);
    ASSERT_NE(field, nullptr);
    // Before any edit, the field shows the row's stored text and the model still holds it
    // unchanged.
    EXPECT_EQ(field->text(), "12.5");
    EXPECT_EQ(model->inputType()->checkedInValue(), "12.5");
    click(field);
    type(field, "0");
    // The typed 0 lands after the existing 12.5, giving 12.50, and the edit is written straight
    // back to the model.
    EXPECT_EQ(model->inputType()->checkedInValue(), "12.50");
}

TEST_F(TextFieldTest, EachKeystrokeIsWrittenAndClearingStoresEmptyText)
{
    const auto model = row(PeloraRowInputTypes::SimpleTextField);
    auto form = showForm({model});
    auto *field = control<PeloraSimpleTextField>(*form, 0);
    click(field);
    QStringList seen;
    // Each character is typed on its own, so the model must already hold the growing prefix after
    // every keystroke: D, Do, Doc, Dock.
    for (QChar c : QStringLiteral("Dock")) {
        type(field, c);
        // value_or turns a missing value into <absent>, so a keystroke that wrote nothing would
        // show up in the list instead of being skipped.
        seen << model->inputType()->checkedInValue().value_or("<absent>");
    }
    EXPECT_EQ(seen, (QStringList{"D", "Do", "Doc", "Dock"}));
    clearAll(field);
    // Empty, not absent: the mandatory check treats it as empty.
    EXPECT_EQ(model->inputType()->checkedInValue(), QString(""));
    EXPECT_TRUE(model->inputType()->checkedInValue().has_value());
}

// What a person types or pastes into a number field, and what it keeps.
TEST_F(TextFieldTest, NumberFieldTakesDigitsOneDecimalSeparatorOfTheLocaleAndALeadingMinus)
{
    // Each case gives the locale made default before its row is built, the value the row starts
    // with, how the input arrives, and the text that both the field and the model must hold
    // afterwards.
    enum class How { typed, pasted, backspace };
    const struct {
        const char *name;
        const char *locale;
        std::optional<QString> stored;
        How how;
        QString input;
        QString kept;
    } cases[] = {
        {"letters and a comma typed", "en_US", std::nullopt, How::typed, "3.5,7x", "3.57"},
        {"a second point typed", "en_US", QString("3.5"), How::typed, ".", "3.5"},
        {"a point typed into digits", "en_US", QString("35"), How::typed, ".", "35."},
        {"a minus typed in front and later", "en_US", std::nullopt, How::typed, "-1-2", "-12"},
        {"an exponent typed", "en_US", std::nullopt, How::typed, "1e5", "15"},
        {"a negative decimal pasted", "en_US", std::nullopt, How::pasted, "-12.5", "-12.5"},
        {"two points pasted", "en_US", std::nullopt, How::pasted, "1.2.3", ""},
        {"letters pasted", "en_US", std::nullopt, How::pasted, "abc", ""},
        {"a number with a blank pasted", "en_US", std::nullopt, How::pasted, " 12", ""},
        {"the German separator typed", "de_DE", std::nullopt, How::typed, "3,5.7", "3,57"},
        {"a point pasted in German", "de_DE", std::nullopt, How::pasted, "3.5", ""},
        {"an old value mended by deleting", "en_US", QString("12a"), How::backspace, "", "12"},
    };
    // Keeps the default locale so it can be restored after the loop, because QLocale::setDefault
    // changes it for the whole process.
    const QLocale previous;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The default locale is set before the row and the form are built, so each case's field
        // uses that locale's decimal separator: a point for en_US and a comma for de_DE.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const auto model = row(PeloraRowInputTypes::NumericTextField, c.stored);
        auto form = showForm({model});
        auto *field = control<PeloraNumberTextField>(*form, 0);
        ASSERT_NE(field, nullptr);
        click(field);
        // Key_End moves the cursor past any stored text, so input is appended. For example, a
        // point typed after 35 gives 35.
        key(field, Qt::Key_End);
        switch (c.how) {
        case How::typed:
            // Typed input is judged one character at a time, and each refused character is simply
            // dropped. So 3.5,7x keeps 3.57, and -1-2 keeps only the leading minus, giving -12.
            type(field, c.input);
            break;
        case How::pasted:
            // Pasted input is taken whole or refused whole. So 1.2.3, abc, a leading blank and a
            // point pasted under de_DE all leave the field empty.
            paste(field, c.input);
            break;
        case How::backspace:
            // A stored value is shown as it is, even if it breaks the rules, such as 12a. Deleting
            // its last character then leaves 12.
            key(field, Qt::Key_Backspace);
            break;
        }
        EXPECT_EQ(field->text(), c.kept);
        // An absent value compares as empty text here, which matches the cases that keep nothing.
        EXPECT_EQ(model->inputType()->checkedInValue().value_or(QString()), c.kept);
    }
    // Restores the default locale so later tests do not run under the last case's locale.
    QLocale::setDefault(previous);
}

TEST_F(TextFieldTest, PasswordFieldRefusesATypedSpaceButTakesPastedWords)
{
    const auto model = row(PeloraRowInputTypes::FormBuilderPwdTextField);
    auto form = showForm({model});
    auto *field = control<PeloraPasswordTextField>(*form, 0);
    ASSERT_NE(field, nullptr);
    // The field masks its text with QLineEdit's Password echo mode.
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    click(field);
    // The space is refused as a single typed keystroke, so a b becomes ab both in the field and in
    // the model.
    type(field, "a b");
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(model->inputType()->checkedInValue(), "ab");
    clearAll(field);
    // The same text pasted passes whole, spaces included, and is stored exactly as it was pasted.
    paste(field, "a b");
    EXPECT_EQ(field->text(), "a b");
    // Masked on screen, stored as typed.
    EXPECT_NE(field->displayText(), "a b");
    EXPECT_EQ(model->inputType()->checkedInValue(), "a b");
}

TEST_F(TextFieldTest, TheFiltersDecideOnTheReplacement)
{
    struct Case {
        QString before, after, replacement;
    };
    // Each case gives the text before an edit, the text after it, and the replacement expected
    // between them. For example, ab to a b gives a space, abc to ac gives the empty string for a
    // deletion, and 3.5 to . gives the point.
    const Case cases[] = {
        {"", "a", "a"},     {"ab", "a b", " "},   {"a ", "a  ", " "},  {"3.5", "3.5.", "."},
        {"35", "3.5", "."}, {"1.2", "1..2", "."}, {"axb", "a b", " "}, {"abc", "ac", ""},
        {"abc", "", ""},    {"", "a b", "a b"},   {"3.5", ".", "."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.before + " -> " + c.after).toStdString());
        // replacement is a static function, so no widget is needed to check how an edit is reduced
        // to its inserted text.
        EXPECT_EQ(PeloraTextChangeFilter::replacement(c.before, c.after), c.replacement);
    }
    // Only a replacement that is exactly one space is refused. Two spaces or a pasted a b pass,
    // which is what lets pasted words through while typed spaces are dropped.
    EXPECT_FALSE(PeloraPasswordTextField::shouldChangeCharacters("ab", " "));
    EXPECT_TRUE(PeloraPasswordTextField::shouldChangeCharacters("ab", "  "));
    EXPECT_TRUE(PeloraPasswordTextField::shouldChangeCharacters("", "a b"));
}

TEST_F(TextFieldTest, AFieldWithoutModelEditsAndStoresNothing)
{
    // With a null model and no form around it, the field still takes typing, but it has nothing to
    // store into and inputTemplate() stays null.
    PeloraSimpleTextField field(nullptr);
    field.show();
    type(&field, "abc");
    EXPECT_EQ(field.text(), "abc");
    EXPECT_EQ(field.inputTemplate(), nullptr);
}

TEST_F(TextFieldTest, TheDoneBarShowsWhileEditingAndDoneEndsEditingLeavingTheValue)
{
    const auto first = row(PeloraRowInputTypes::SimpleTextField, "Dock 4");
    const auto second = row(PeloraRowInputTypes::NumericTextField);
    auto form = showForm({first, second});
    auto *field = control<PeloraSimpleTextField>(*form, 0);
    auto *other = control<PeloraNumberTextField>(*form, 1);
    // Before any field has focus there may be no bar at all, or only a hidden one, and both count
    // as not showing.
    const PeloraDoneToolbar *before = PeloraDoneToolbar::find(form.get());
    EXPECT_TRUE(!before || !before->isVisible());

    click(field);
    ASSERT_TRUE(field->hasFocus());
    // The bar is looked up through the form once the field has focus.
    PeloraDoneToolbar *bar = PeloraDoneToolbar::find(form.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->field(), field);
    EXPECT_EQ(bar->height(), 50);
    EXPECT_EQ(bar->width(), form->width());
    // The bar spans the form's width, is 50 px tall and sits flush with the form's bottom edge.
    // QRect's bottom() is inclusive, so a 50 px bar at the foot of the form ends at height - 1.
    EXPECT_EQ(bar->geometry().bottom(), form->height() - 1);
    EXPECT_EQ(bar->doneButton()->text(), "Done");

    // Handed on to the next field.
    click(other);
    // Moving to another field keeps the same bar visible and hands it to the new field instead of
    // making a second bar.
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->field(), other);
    // Focus goes back to the first field so that Done below ends its editing.
    click(field);

    QTest::mouseClick(bar->doneButton(), Qt::LeftButton);
    settleUi();
    // Done removes the focus and hides the bar, but it is no cancel: the text and the stored value
    // stay as they were.
    EXPECT_FALSE(field->hasFocus());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(first->inputType()->checkedInValue(), "Dock 4");
    EXPECT_EQ(field->text(), "Dock 4");
}

TEST_F(TextFieldTest, AFieldThatGetsTheFocusIsScrolledIntoViewAboveTheDoneBar)
{
    PeloraForm::Rows rows;
    // Thirty rows make the form scroll, so the last row needs the scroll bar to move from 0 before
    // it can be seen.
    for (int i = 0; i < 30; ++i)
        rows.append(row(PeloraRowInputTypes::SimpleTextField, QString::number(i)));
    auto form = showForm(rows);
    QScrollBar *scroll = form->verticalScrollBar();
    ASSERT_EQ(scroll->value(), 0);
    auto *last = control<PeloraSimpleTextField>(*form, 29);
    // TabFocusReason stands for keyboard navigation. Unlike the window-activation focus tested
    // further down, it brings up the bar at once, and the lookup of the bar below relies on that.
    last->setFocus(Qt::TabFocusReason);
    settleUi();
    ASSERT_TRUE(last->hasFocus());
    EXPECT_GT(scroll->value(), 0);
    // The field's rectangle is mapped into the form's coordinates. It must lie below the form's
    // top and end at or above the bar's top, so the bar never covers the field it serves.
    const QRect inWindow(last->mapTo(form.get(), QPoint(0, 0)), last->size());
    const QRect bar = PeloraDoneToolbar::find(form.get())->geometry();
    EXPECT_GE(inWindow.top(), 0);
    EXPECT_LE(inWindow.bottom(), bar.top());

    // A field already in view does not move the form.
    const int before = scroll->value();
    // Row 28 sits just above row 29, which was just brought into view, so focusing it must leave
    // the scroll value unchanged.
    auto *near = control<PeloraSimpleTextField>(*form, 28);
    near->setFocus(Qt::TabFocusReason);
    settleUi();
    EXPECT_EQ(scroll->value(), before);
}

TEST_F(TextFieldTest, AFieldFocusedWithItsWindowShowsTheDoneBarOnlyOnceThePersonTypes)
{
    const auto model = row(PeloraRowInputTypes::SimpleTextField);
    auto form = showForm({model});
    auto *field = control<PeloraSimpleTextField>(*form, 0);
    // As Qt does when a window opens: the first field gets the focus.
    field->setFocus(Qt::ActiveWindowFocusReason);
    settleUi();
    ASSERT_TRUE(field->hasFocus());
    // A focus given along with the window is not taken as the person starting to edit, so no
    // visible bar exists yet.
    const PeloraDoneToolbar *bar = PeloraDoneToolbar::find(form.get());
    EXPECT_TRUE(!bar || !bar->isVisible());
    // The first keystroke brings up the bar, and it is written to the model as usual.
    type(field, "a");
    bar = PeloraDoneToolbar::find(form.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(model->inputType()->checkedInValue(), "a");
}

TEST_F(TextFieldTest, OnAPresentedScreenTheDoneBarIsTheScreensOwnAndWorks)
{
    // A window with a screen presented over it, which owns the window's
    // input: a bar outside it would never hear a click.
    QWidget window;
    // The presented screen covers the window from y 100 down: 390 by 744 px inside a 390 by 844 px
    // window, on top of the covered widget.
    window.resize(390, 844);
    auto *covered = new QWidget(&window);
    covered->setGeometry(window.rect());
    auto *presented = new QWidget(&window);
    presented->setGeometry(0, 100, 390, 744);
    auto *column = new QVBoxLayout(presented);
    column->setContentsMargins(0, 0, 0, 0);
    const auto model = row(PeloraRowInputTypes::FormBuilderPwdTextField, "secret");
    auto *form = new PeloraForm({model});
    column->addWidget(form);
    window.show();
    window.activateWindow();
    settleUi();
    // Ownership of the keyboard is claimed only once the window is shown and active. The settleUi
    // that follows lets the claim take effect before the field is clicked.
    KeyboardOwnership::claim(presented);
    settleUi();

    auto *field = control<PeloraPasswordTextField>(*form, 0);
    click(field);
    ASSERT_TRUE(field->hasFocus());
    // shownFor finds the bar by the field it serves, not by a window.
    PeloraDoneToolbar *bar = PeloraDoneToolbar::shownFor(field);
    ASSERT_NE(bar, nullptr);
    // The bar is a child of the presented screen and sits at that screen's bottom, not at the
    // window's bottom.
    EXPECT_EQ(bar->parentWidget(), presented);
    EXPECT_EQ(bar->geometry().bottom(), presented->height() - 1);
    // Searching the outer window finds no bar, so no second bar was made outside the screen that
    // owns the input.
    EXPECT_EQ(PeloraDoneToolbar::find(&window), nullptr);

    // A plain click on the Done button must reach it inside the presented screen, end the editing
    // and leave the stored secret untouched.
    click(bar->doneButton());
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(PeloraDoneToolbar::shownFor(field), nullptr);
    EXPECT_EQ(model->inputType()->checkedInValue(), "secret");
    // release undoes the claim made above so it does not outlive the test.
    KeyboardOwnership::release(presented);
}

TEST_F(TextFieldTest, AFieldDeletedWhileEditedTakesItsDoneBarAway)
{
    auto form = showForm({row(PeloraRowInputTypes::SimpleTextField), row(PeloraRowInputTypes::SimpleTextField)});
    auto *field = control<PeloraSimpleTextField>(*form, 1);
    click(field);
    PeloraDoneToolbar *bar = PeloraDoneToolbar::shownFor(field);
    ASSERT_NE(bar, nullptr);
    // The focused field is destroyed outright while its bar is showing.
    delete field;
    settleUi();
    EXPECT_FALSE(bar->isVisible());
    // The bar hides itself and drops its field, so it never points at a destroyed widget.
    EXPECT_EQ(bar->field(), nullptr);
    // Done on a bar without field does nothing.
    QTest::mouseClick(bar->doneButton(), Qt::LeftButton);
}
