/*
 * Drives the template name form through real widget events on a test clock and checks what reaches
 * its submitAction callback. Each test builds the form from shared row models, shows it as the
 * active window, and records every submission in order. Presses and the Return key only deliver
 * their submission once the test clock has moved on. A submission is an optional list: absent
 * until some row has been given a value, present afterwards even when it holds no records.
 */
#include "../TemplatesData/FormBuilderModelPrinter.h"
#include "MainScheduler.h"
#include "PeloraBuilderText.h"
#include "PeloraButton.h"
#include "PeloraFormModel.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"
#include "PeloraTemplateNameForm.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

class NameFormTest : public ::testing::Test {
protected:
    // With the test clock on, timed work waits for MainScheduler::advance, which both the press
    // helper and the Return test rely on.
    void SetUp() override { MainScheduler::useTestClock(true); }
    void TearDown() override
    {
        // Pending tasks are cleared before the clock is switched off, so a press still waiting
        // from one test cannot fire during the next.
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
    }

    // Showing the form and making it the active window lets focus and key events reach its fields.
    // The callback is set only after settleUi, so anything the first layout might hand over is not
    // recorded.
    std::unique_ptr<PeloraTemplateNameForm> show(PeloraTemplateNameForm::Rows rows)
    {
        auto form = std::make_unique<PeloraTemplateNameForm>(std::move(rows));
        form->resize(390, 600);
        form->show();
        QApplication::setActiveWindow(form.get());
        settleUi();
        // The callback captures this, so the form must not outlive the fixture. Each call appends
        // one entry to submitted.
        form->submitAction = [this](const std::optional<QList<FormBuilderModel>> &values) {
            submitted.push_back(values);
        };
        return form;
    }
    // Reaches a row's control through its input view. The cast gives null when that control is not
    // a PeloraBuilderText.
    static PeloraBuilderText *field(PeloraTemplateNameForm &form, int row)
    {
        return qobject_cast<PeloraBuilderText *>(form.formRows().at(row)->rowInputView()->control());
    }
    // A person's press: the action runs when the button's shrink ends.
    static void press(PeloraButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        // Advancing the test clock by 0.15 seconds lets the shrink finish, so the action has run
        // by the time press returns.
        MainScheduler::advance(0.15);
    }
    // Builds the record the form is expected to hand back for one row, with only its title and
    // value set.
    static FormBuilderModel record(const QString &title, const std::optional<QString> &value)
    {
        FormBuilderModel r;
        r.title = title;
        r.checkedInValue = value;
        return r;
    }

    // One entry per submitAction call, in call order; an absent entry means the form had no list
    // to hand.
    std::vector<std::optional<QList<FormBuilderModel>>> submitted;
};

TEST_F(NameFormTest, ShowsTitleTheRowsAndTheButtonInOrder)
{
    auto form = show({PeloraTemplateNameForm::textRow("Template name")});
    EXPECT_EQ(form->titleLabel()->text(), "Enter template name");
    EXPECT_EQ(form->submitButton()->titleText(), "Submit");
    ASSERT_EQ(form->formRows().size(), 1);
    EXPECT_EQ(form->firstInputControl(), field(*form, 0));
    EXPECT_EQ(form->submitButton()->height(), 44);
    // The geometry checks fix the vertical order: the title sits inside the form above the first
    // row, and that row ends above the button's top.
    EXPECT_LT(form->formRows().first()->geometry().bottom(), form->submitButton()->geometry().top());
    EXPECT_GT(form->titleLabel()->geometry().bottom(), 0);
    EXPECT_LT(form->titleLabel()->geometry().bottom(), form->formRows().first()->geometry().top());

    form->setSubmitButtonTitle("Create");
    EXPECT_EQ(form->submitButton()->titleText(), "Create");
}

// Four presses: the first two come before any typing and hand an absent list. After "A" is typed
// the list holds one record. After the owner clears the row's value from outside, the list is
// still present but empty.
TEST_F(NameFormTest, WithoutValuesTheListIsAbsentUntilAPressHasMadeIt)
{
    const auto name = PeloraTemplateNameForm::textRow("Template name");
    auto form = show({name});
    // The first row takes focus when the form is shown, and focus alone does not count as a value.
    ASSERT_EQ(QApplication::focusWidget(), field(*form, 0)) << "focused, yet never typed into";
    press(form->submitButton());
    press(form->submitButton());
    QTest::keyClicks(field(*form, 0), "A");
    press(form->submitButton());
    // name is the same shared model the form shows, so clearing its value here is seen by the next
    // press.
    name->inputType()->setCheckedInValue(std::nullopt);
    press(form->submitButton());
    ASSERT_EQ(submitted.size(), 4u);
    EXPECT_FALSE(submitted[0]);
    EXPECT_FALSE(submitted[1]);
    EXPECT_EQ(submitted[2]->size(), 1);
    ASSERT_TRUE(submitted[3]);
    EXPECT_TRUE(submitted[3]->isEmpty());
}

TEST_F(NameFormTest, HandsWhatWasTypedRowByRowAnEmptiedRowAsEmptyText)
{
    const auto name = PeloraTemplateNameForm::textRow("Name");
    const auto folder = PeloraTemplateNameForm::textRow("Folder");
    auto form = show({name, folder});
    field(*form, 0)->setFocus();
    QTest::keyClicks(field(*form, 0), "Visits");
    field(*form, 1)->setFocus();
    QTest::keyClicks(field(*form, 1), "x");
    // Backspace after "x" leaves the Folder row with empty text, which is handed over as "" rather
    // than as no value.
    QTest::keyClick(field(*form, 1), Qt::Key_Backspace);
    press(form->submitButton());
    ASSERT_EQ(submitted.size(), 1u);
    ASSERT_TRUE(submitted[0]);
    EXPECT_EQ(*submitted[0], (QList<FormBuilderModel>{record("Name", "Visits"), record("Folder", "")}));
    // peloraBuilderModel gives back the same list that the last press handed over.
    EXPECT_EQ(form->peloraBuilderModel(), submitted[0]);
    // The owner may read its own rows as well.
    EXPECT_EQ(name->inputType()->checkedInValue(), "Visits");
}

TEST_F(NameFormTest, ReturnInATextRowConfirmsLikeTheButton)
{
    auto form = show({PeloraTemplateNameForm::textRow("Template name")});
    field(*form, 0)->setFocus();
    QTest::keyClicks(field(*form, 0), "Trips");
    // Return starts the button's press rather than submitting at once, so nothing arrives until
    // the clock has run 0.15 seconds.
    QTest::keyClick(field(*form, 0), Qt::Key_Return);
    EXPECT_TRUE(submitted.empty()) << "after the button's press, as a click";
    MainScheduler::advance(0.15);
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(*submitted[0], QList<FormBuilderModel>{record("Template name", "Trips")});
}

TEST_F(NameFormTest, ARowWithOnlyAPictureIsHandedWithoutValue)
{
    // A text-field row holding only an image is handed over with no value. The untouched text row
    // after it is left out of the list altogether.
    const auto picture = std::make_shared<PeloraFormModel>(PeloraRowInputTypes::FormBuilderTextField, "Logo");
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    picture->inputType()->setImage(image);
    auto form = show({picture, PeloraTemplateNameForm::textRow("Untouched")});
    press(form->submitButton());
    ASSERT_TRUE(submitted.at(0));
    EXPECT_EQ(*submitted[0], QList<FormBuilderModel>{record("Logo", std::nullopt)});
}

TEST_F(NameFormTest, TextRowsStartWithTheValueGiven)
{
    // The third argument to textRow fills the field, so pressing without typing hands that text
    // back.
    auto form = show({PeloraTemplateNameForm::textRow("New name", PeloraRowInputTypes::FormBuilderTextField, "Old")});
    EXPECT_EQ(field(*form, 0)->text(), "Old");
    press(form->submitButton());
    EXPECT_EQ(*submitted.at(0), QList<FormBuilderModel>{record("New name", "Old")});
}

} // namespace
