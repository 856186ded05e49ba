/*
 * Tests PeloraFormBuilder, the row-builder form, on its own, without a screen or a store. It
 * checks which views the form's stack shows, how the Options row comes and goes with the chosen
 * kind, and what a submit hands to submitAction. The fixture builds the form from the builder's
 * standard rows and records every submitted value. Kinds are chosen by writing the picker row's
 * value directly. submit() clicks the button, then advances the test clock past the button's 0.15
 * s press animation so the report arrives.
 */
#include "../TemplatesData/FormBuilderModelPrinter.h"
#include "Constants.h"
#include "FormBuilderViewController.h"
#include "MainScheduler.h"
#include "PeloraButton.h"
#include "PeloraFormBuilder.h"
#include "PeloraFormModel.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"
#include "PeloraFormView.h"
#include "PeloraInputUI.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace {

FormBuilderModel record(const QString &title, const std::optional<QString> &value,
                        const std::optional<QStringList> &options = std::nullopt)
{
    // Fields left unset keep their defaults, so records compare only on title, value and options.
    FormBuilderModel r;
    r.title = title;
    r.checkedInValue = value;
    r.options = options;
    return r;
}

class FormBuilderFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainScheduler::useTestClock(true);
        form = std::make_unique<PeloraFormBuilder>(rows);
        form->resize(390, 800);
        form->show();
        settleUi();
        // Assigned after show and settle. Every report is kept in order, absent ones included.
        form->submitAction = [this](const std::optional<QList<FormBuilderModel>> &values) {
            submitted.push_back(values);
        };
    }
    void TearDown() override
    {
        form.reset();
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
    }

    // What the kind picker does when a kind is picked.
    void choose(const std::optional<QString> &kind) { rows.at(2)->inputType()->setCheckedInValue(kind); }
    std::shared_ptr<PeloraRowInputTemplate> input(int row) const { return rows.at(row)->inputType(); }
    // The arranged views of the form's stack by object name.
    QStringList stack() const
    {
        QStringList names;
        // Object names in stack order, so a test can see where the options row sits.
        for (QWidget *view : form->peloraFormView()->arrangedSubviews())
            names << view->objectName();
        return names;
    }
    void submit()
    {
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        // The button reports only when its 0.15 s shrink ends.
        MainScheduler::advance(0.15);
    }

    FormBuilderViewController::Rows rows = FormBuilderViewController::builderRows();
    std::unique_ptr<PeloraFormBuilder> form;
    std::vector<std::optional<QList<FormBuilderModel>>> submitted;
    // The options row, when present, sits between the third form row and the submit button.
    const QStringList initial{"titleLabel",      "peloraFormRow:0", "peloraFormRow:1",
                              "peloraFormRow:2", "submitButton",    "formSpacer"};
    const QStringList withOptions{"titleLabel", "peloraFormRow:0", "peloraFormRow:1", "peloraFormRow:2",
                                  "optionsRow", "submitButton",    "formSpacer"};
};

TEST_F(FormBuilderFormTest, ShowsCreateRowTheRowsAndTheButton)
{
    EXPECT_EQ(form->titleLabel()->text(), "Create row");
    EXPECT_EQ(form->submitButton()->titleText(), "Submit");
    EXPECT_EQ(stack(), initial);
    EXPECT_EQ(form->optionsRow(), nullptr);
    form->setSubmitButtonTitle("Save");
    EXPECT_EQ(form->submitButton()->titleText(), "Save");
}

TEST_F(FormBuilderFormTest, TheOptionsRowComesWithTheChoiceKindsAndGoesWithAnyOther)
{
    choose("Options picker");
    EXPECT_EQ(stack(), withOptions);
    PeloraFormRow *first = form->optionsRow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->property("viewTag").toInt(), PeloraFormBuilder::optionsRowTag);
    // The options row's model is appended after the three standard rows.
    EXPECT_EQ(form->peloraRows().size(), 4);
    EXPECT_EQ(form->peloraRows().last(), form->options());
    EXPECT_EQ(first->rowInputView()->inputControl()->inputTemplate(), form->options()->inputType());

    choose("Multi options picker");
    EXPECT_EQ(stack(), withOptions);
    EXPECT_EQ(form->peloraRows().size(), 4) << "one Options row, never two";
    ASSERT_NE(form->optionsRow(), nullptr);
    EXPECT_EQ(form->optionsRow()->rowInputView()->inputControl()->inputTemplate(), form->options()->inputType());

    // Another kind and no kind at all both remove the row. Each round starts from a shown options
    // row.
    for (const std::optional<QString> &other : {std::optional<QString>("Text box"), std::optional<QString>()}) {
        choose("Options picker");
        choose(other);
        EXPECT_EQ(stack(), initial);
        // The collected rows go back to the three originals.
        EXPECT_EQ(form->peloraRows(), rows);
    }
}

TEST_F(FormBuilderFormTest, OptionsTypedEarlierComeBackWithTheRowAndAreCollectedLast)
{
    choose("Options picker");
    // Typed with a space after the comma.
    form->options()->inputType()->setCheckedInValue(QStringLiteral("a, b"));
    choose("Date picker");
    choose("Options picker");
    // Shown again as the options they make.
    EXPECT_EQ(form->options()->inputType()->checkedInValue(), "a,b");
    // Built again with them, the row shows them.
    EXPECT_EQ(form->options()->inputType()->pickerOptions(), (QStringList{"a", "b"}));

    input(0)->setCheckedInValue(QStringLiteral("Colour"));
    submit();
    ASSERT_EQ(submitted.size(), 1u);
    ASSERT_TRUE(submitted[0]);
    // The options record comes last, after the three standard rows, with its list split from the
    // stored text.
    EXPECT_EQ(*submitted[0], (QList<FormBuilderModel>{
                                 record("Row Title", "Colour"), record("Is Mandatory?", "No"),
                                 record("Input Type", "Options picker", FormBuilderViewController::inputTypeTitles()),
                                 record("Options", "a,b", QStringList{"a", "b"})}));
}

TEST_F(FormBuilderFormTest, StoredOptionsShowTheOptionsRowAtOnceWhateverTheKind)
{
    choose("Text box");
    // Stored options show the row even for a kind that would not otherwise show it.
    form->setArrOptions(QStringList{"red", "blue"});
    EXPECT_EQ(stack(), withOptions);
    EXPECT_EQ(form->options()->inputType()->pickerOptions(), (QStringList{"red", "blue"}));
    form->setArrOptions(std::nullopt);
    EXPECT_EQ(stack(), withOptions) << "no list changes nothing";
}

TEST(PeloraFormBuilder, OnlyRowsWithAValueAreCollected)
{
    MainScheduler::useTestClock(true);
    const auto text = std::make_shared<PeloraFormModel>(PeloraRowInputTypes::FormBuilderTextField, "Row Title");
    const auto other = std::make_shared<PeloraFormModel>(PeloraRowInputTypes::FormBuilderTextField, "Other");
    // Two rows, but only "Row Title" ever gets a value, so "Other" never appears in a report.
    PeloraFormBuilder form({text, other});
    std::vector<std::optional<QList<FormBuilderModel>>> submitted;
    form.submitAction = [&](const std::optional<QList<FormBuilderModel>> &values) { submitted.push_back(values); };
    const auto submit = [&](std::optional<QString> value) {
        text->inputType()->setCheckedInValue(value);
        // Called directly, so there is no button animation and each report arrives before the next
        // submit.
        form.submitTapped();
    };
    submit(std::nullopt);
    submit("x");
    // Once a value has been collected, clearing it gives an empty list, not an absent one.
    submit(std::nullopt);
    submit("");
    // The clock is switched back before any ASSERT, because a fatal assertion returns from the
    // test and would leave the test clock on for later tests.
    MainScheduler::useTestClock(false);
    ASSERT_EQ(submitted.size(), 4u);
    EXPECT_FALSE(submitted[0]) << "absent until a submit collects a value";
    EXPECT_EQ(*submitted[1], QList<FormBuilderModel>{record("Row Title", "x")});
    ASSERT_TRUE(submitted[2]);
    EXPECT_TRUE(submitted[2]->isEmpty());
    EXPECT_EQ(*submitted[3], QList<FormBuilderModel>{record("Row Title", "")}) << "an erased value is still a value";
    // The form keeps the last collected value.
    EXPECT_EQ(form.peloraBuilderModel(), submitted[3]);
}

} // namespace
