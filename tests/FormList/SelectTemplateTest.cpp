// The template picker as the list of all forms opens it: its texts and
// options, "Next" with and without a choice, and its ways out.
#include "CustomNavigationBar.h"
#include "FormListTestSupport.h"
#include "PeloraButton.h"
#include "PeloraFormViewController.h"

#include <QLabel>
#include <QPushButton>

using namespace formlist;

namespace {

class SelectTemplate : public FormsTabFixture {
protected:
    // The list of all forms, and its "+".
    SelectTemplateViewController *openPicker()
    {
        start();
        openList(std::nullopt);
        tapBarButton("plusButton");
        return picker();
    }
    SelectTemplateViewController *picker() const
    {
        return qobject_cast<SelectTemplateViewController *>(navigation()->presentedViewController());
    }
    PeloraPicker *choiceRow() const { return formlist::choiceRow(picker()); }
    void choose(const QString &option) { chooseTemplate(picker(), option); }
    // "Next": the button's action runs as its shrink ends.
    void pressNext()
    {
        QTest::mouseClick(picker()->form()->submitButton(), Qt::LeftButton);
        advance(0.15);
    }
    PeloraFormViewController *formScreen() const
    {
        return qobject_cast<PeloraFormViewController *>(navigation()->topViewController());
    }
};

} // namespace

TEST_F(SelectTemplate, OffersTheStoredTemplatesOnceEachInOrder)
{
    storeTemplate("Visit", {"Form name", "Notes"});
    storeTemplate("Audit");
    storeTemplate("audit");
    SelectTemplateViewController *screen = openPicker();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), "Select a form template");
    EXPECT_EQ(screen->navigationBar()->titleText(), "Select Template");
    EXPECT_FALSE(screen->navigationBar()->rightButton()->isVisible());
    EXPECT_EQ(screen->form()->titleLabel()->text(), "Select a form template");
    EXPECT_EQ(screen->form()->submitButton()->titleText(), "Next");
    ASSERT_NE(choiceRow(), nullptr);
    EXPECT_EQ(choiceRow()->pickerView()->options(), QStringList({"Audit", "Visit", "audit"}));
    EXPECT_EQ(screen->formModel().first()->rowHeader()->title(), "Choose template");
}

TEST_F(SelectTemplate, NextWithoutAChoiceSaysSoAndStays)
{
    storeTemplate("Visit");
    ASSERT_NE(openPicker(), nullptr);
    pressNext();
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    advance(0.35);
    EXPECT_EQ(alertText(), "Please select template / Please select a template to start a form");
    pressAlert("OK");
    ASSERT_NE(picker(), nullptr);

    // After the alert "Next" works again.
    choose("Visit");
    pressNext();
    advance(0.35);
    EXPECT_EQ(picker(), nullptr);
    ASSERT_NE(formScreen(), nullptr);
    EXPECT_EQ(formScreen()->formTemplate(), "Visit");
}

TEST_F(SelectTemplate, AChoiceOpensOneNewFormOfItAfterThePickerWent)
{
    storeTemplate("Visit");
    storeTemplate("Audit");
    ASSERT_NE(openPicker(), nullptr);
    EXPECT_EQ(children(), 3u);
    choose("Visit");
    // Pressed twice, quickly: one form. Nothing lets the picker go between
    // the two reports the presses would give.
    QTest::mouseClick(picker()->form()->submitButton(), Qt::LeftButton);
    QTest::mouseClick(picker()->form()->submitButton(), Qt::LeftButton);
    MainScheduler::advance(0.3);
    EXPECT_NE(picker(), nullptr);
    MainScheduler::advance(1.0);
    settleUi();
    EXPECT_EQ(picker(), nullptr);
    ASSERT_NE(formScreen(), nullptr);
    EXPECT_EQ(formScreen()->formTemplate(), "Visit");
    EXPECT_EQ(formScreen()->formId(), std::nullopt);
    EXPECT_EQ(navigation()->viewControllers().size(), 3);
    // Dashboard, list and form: the picker's child is gone.
    EXPECT_EQ(children(), 3u);
}

TEST_F(SelectTemplate, TheBackButtonClosesWithoutAForm)
{
    storeTemplate("Visit");
    ASSERT_NE(openPicker(), nullptr);
    choose("Visit");
    QTest::mouseClick(picker()->navigationBar()->backButton(), Qt::LeftButton);
    settleUi();
    advance(0.5);
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(navigation()->viewControllers().size(), 2);
    EXPECT_EQ(children(), 2u);
}
