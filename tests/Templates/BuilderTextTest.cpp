/*
 * Tests the builder text field: that it shows and writes its row's value, how Return and the done
 * toolbar end editing, the keyboard scroll rule, and how fields inside a PeloraTemplateNameForm
 * scroll into view. ShownField and the BuilderFieldsInAForm fixture show real widgets in an active
 * window, so focus and key events reach them as they would for a person. The rule itself is
 * checked as a pure function of screen height, keyboard height and field position.
 */
#include "PeloraBuilderText.h"
#include "PeloraDoneToolbar.h"
#include "PeloraFormModel.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"
#include "PeloraTemplateNameForm.h"
#include "UiTestSupport.h"
#include <QToolButton>

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

std::shared_ptr<PeloraRowInputTemplate> textInput(std::optional<QString> value = std::nullopt)
{
    // Only the input template is returned. The field under test reads and writes that shared
    // object.
    auto row =
        PeloraTemplateNameForm::textRow(QStringLiteral("Row Title"), PeloraRowInputTypes::FormBuilderTextField, value);
    return row->inputType();
}

// A field shown in a window with the focus, as a person finds it.
struct ShownField {
    // field is declared after window, so it is built with window as its parent. On destruction it
    // goes first and leaves its parent, so the window does not delete it a second time.
    explicit ShownField(std::shared_ptr<PeloraRowInputTemplate> model) : field(std::move(model), &window)
    {
        window.resize(390, 400);
        field.setGeometry(10, 10, 300, 44);
        window.show();
        QApplication::setActiveWindow(&window);
        field.setFocus();
        settleUi();
    }
    QWidget window;
    PeloraBuilderText field;
};

TEST(PeloraBuilderText, ShowsTheStoredValueAndKeepsItUntilEdited)
{
    const auto model = textInput(QStringLiteral("Visit"));
    // No window or focus is needed here, because the stored value is read at construction.
    PeloraBuilderText field(model);
    EXPECT_EQ(field.text(), "Visit");
    EXPECT_EQ(field.placeholderText(), "Enter value");
    EXPECT_GE(field.minimumHeight(), 44);
    EXPECT_LE(field.minimumSizeHint().width(), 120);
    EXPECT_EQ(model->checkedInValue(), "Visit");
    EXPECT_EQ(field.inputTemplate(), model);
}

TEST(PeloraBuilderText, WritesWhatItShowsAfterEveryEditAndCaretMove)
{
    const auto model = textInput();
    ShownField shown(model);
    // Until the first edit the value stays absent, not empty.
    EXPECT_FALSE(model->checkedInValue()) << "an untouched field leaves the row without value";

    QTest::keyClicks(&shown.field, "Nam");
    EXPECT_EQ(model->checkedInValue(), "Nam");
    QTest::keyClick(&shown.field, Qt::Key_E);
    EXPECT_EQ(model->checkedInValue(), "Name");

    // Something else wrote the row; moving the caret writes the field's text back.
    model->setCheckedInValue(QStringLiteral("other"));
    // A caret move alone, with no change to the text, writes the text back.
    QTest::keyClick(&shown.field, Qt::Key_Left);
    EXPECT_EQ(model->checkedInValue(), "Name");

    shown.field.selectAll();
    QTest::keyClick(&shown.field, Qt::Key_Backspace);
    ASSERT_TRUE(model->checkedInValue());
    EXPECT_EQ(*model->checkedInValue(), "") << "an emptied field is the empty text, not no value";
}

TEST(PeloraBuilderText, TheDoneBarShowsWhileEditingAndEndsIt)
{
    const auto model = textInput();
    ShownField shown(model);
    QTest::keyClicks(&shown.field, "Date");
    PeloraDoneToolbar *bar = PeloraDoneToolbar::shownFor(&shown.field);
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar->doneButton(), Qt::LeftButton);
    EXPECT_FALSE(shown.field.hasFocus());
    EXPECT_EQ(PeloraDoneToolbar::shownFor(&shown.field), nullptr);
    EXPECT_EQ(model->checkedInValue(), "Date");
}

// Return ends the editing as Esc does: the bar goes, the field keeps the
// value and the focus (a screen reader stays on it), and typing goes on.
TEST(PeloraBuilderText, ReturnEndsEditingAndKeepsTheValueAndTheFocus)
{
    const auto model = textInput();
    ShownField shown(model);
    QTest::keyClicks(&shown.field, "Date");
    ASSERT_TRUE(shown.field.hasFocus());
    ASSERT_NE(PeloraDoneToolbar::shownFor(&shown.field), nullptr);
    QTest::keyClick(&shown.field, Qt::Key_Return);
    EXPECT_TRUE(shown.field.hasFocus());
    EXPECT_EQ(PeloraDoneToolbar::shownFor(&shown.field), nullptr);
    EXPECT_EQ(model->checkedInValue(), "Date");
    QTest::keyClicks(&shown.field, "s");
    EXPECT_EQ(model->checkedInValue(), "Dates");
    EXPECT_NE(PeloraDoneToolbar::shownFor(&shown.field), nullptr) << "editing again";
}

TEST(PeloraBuilderTextField, KeyboardRule)
{
    // screen 844, keyboard 300: visible height 444.
    const struct {
        double fieldY;
        double move;
    } cases[] = {
        {100, 0}, {444, 0}, {445, 1}, {600, 156}, {-500, 944}, {-100, 0},
    };
    // The visible height is 844 − 300 = 444, so a field at 444 stays put and one at 445 moves 1.
    // At 600 the expected move is 600 − 444 = 156.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(PeloraBuilderTextField::keyboardScroll(844, 300, c.fieldY), c.move) << c.fieldY;
}

class BuilderFieldsInAForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Six rows in a form 300 px high put the last row below the fold.
        for (int i = 0; i < 6; ++i)
            rows.append(PeloraTemplateNameForm::textRow(QStringLiteral("Row %1").arg(i)));
        form = std::make_unique<PeloraTemplateNameForm>(rows);
        form->resize(390, 300);
        form->show();
        QApplication::setActiveWindow(form.get());
        settleUi();
    }
    PeloraBuilderText *field(int i) const
    {
        return qobject_cast<PeloraBuilderText *>(form->formRows().at(i)->rowInputView()->control());
    }
    // The form's vertical scroll offset, in pixels.
    int offset() const { return form->verticalScrollBar()->value(); }

    PeloraTemplateNameForm::Rows rows;
    std::unique_ptr<PeloraTemplateNameForm> form;
};

TEST_F(BuilderFieldsInAForm, AFocusedFieldBelowTheFoldIsScrolledIntoView)
{
    ASSERT_EQ(offset(), 0);
    PeloraBuilderText *last = field(5);
    ASSERT_NE(last, nullptr);
    // The form is the field's enclosing scroll view, which is what lets focus scroll it.
    EXPECT_EQ(last->enclosingScrollView(), form.get());
    last->setFocus(Qt::TabFocusReason);
    settleUi();
    EXPECT_GT(offset(), 0);
    // The field's rectangle in viewport coordinates must lie wholly inside the viewport.
    const QRect shown = QRect(last->mapTo(form->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(form->viewport()->rect().contains(shown));
}

TEST_F(BuilderFieldsInAForm, OnlyTheFieldBeingEditedMovesTheFormForAnOnScreenKeyboard)
{
    field(1)->setFocus();
    settleUi();
    const int before = offset();
    // A keyboard covering the lower half of the 300 px window, from y 150.
    const QRectF keyboard(0, 150, 390, 150);
    // Field 0 is not the focused field, so its keyboard report leaves the offset alone.
    field(0)->keyboardWillShow(keyboard);
    EXPECT_EQ(offset(), before);

    const double fieldY = field(1)->mapTo(field(1)->window(), QPoint(0, 0)).y();
    // The expected move comes from the same rule, with the form's 300 px as the screen height and
    // the keyboard's 150 px height.
    const double move = PeloraBuilderTextField::keyboardScroll(300, 150, fieldY);
    ASSERT_GT(move, 0);
    field(1)->keyboardWillShow(keyboard);
    // The offset cannot go past the scroll bar's maximum, so the expectation clamps to it.
    EXPECT_EQ(offset(), std::min(before + qRound(move), form->verticalScrollBar()->maximum()));
    const int moved = offset();
    field(1)->keyboardWillHide();
    EXPECT_EQ(offset(), moved) << "the form keeps its offset when the keyboard goes";
}

TEST(PeloraBuilderTextField, AFieldOutsideAFormScrollsNothing)
{
    // Low in a scrolling page that is no form: a keyboard over it moves
    // neither the page nor the field.
    QScrollArea page;
    page.resize(390, 400);
    // The content belongs to the scroll area after setWidget, and the field belongs to the
    // content.
    auto *content = new QWidget;
    content->setFixedSize(390, 1200);
    auto *field = new PeloraBuilderText(textInput(), content);
    field->setGeometry(10, 350, 300, 40);
    page.setWidget(content);
    page.show();
    QApplication::setActiveWindow(&page);
    field->setFocus();
    QCoreApplication::processEvents();
    // A QScrollArea that is not a form is not found as the field's enclosing scroll view.
    EXPECT_EQ(field->enclosingScrollView(), nullptr);
    const QPoint before = field->mapTo(&page, QPoint(0, 0));
    // A keyboard from y 200 covers the field at y 350.
    field->keyboardWillShow(QRectF(0, 200, 390, 200));
    field->keyboardWillHide();
    QCoreApplication::processEvents();
    EXPECT_EQ(page.verticalScrollBar()->value(), 0);
    EXPECT_EQ(field->mapTo(&page, QPoint(0, 0)), before);
}

} // namespace
