/*
 * Exercises the two non-text form row controls, a Yes/No switch and an integer stepper, through
 * the factory, mouse and keyboard input, and direct calls. It checks the title label, the switch
 * state and the checked-in value each control writes back to its row model. The switch shows its
 * stored text, is on only for yes in any letter case, and writes Yes or No when toggled. The
 * stepper parses its text with count() as a signed 64-bit number, shows unparseable text
 * unchanged, and on each press writes the new count as text: minus never goes below zero and plus
 * stops at the largest qint64. Form submission, accessibility names and the buttons' shrink
 * animation, driven by MainScheduler, are checked along the way.
 */
#include "AccessibleRoles.h"
#include "InputTestSupport.h"
#include "PeloraButton.h"
#include "PeloraFormRowInputFactory.h"
#include "PeloraLabel.h"
#include "PeloraStepper.h"
#include "PeloraStepperView.h"
#include "PeloraSwitch.h"
#include "PeloraSwitchView.h"

#include <QAccessible>

#include <functional>
#include <limits>

using namespace InputTest;

namespace {

class ToggleCounterTest : public InputControlTest {
protected:
    // A person's press: the count changes on the release, before the
    // button's shrink has ended.
    static void press(PeloraButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        // settleUi runs the work the click queued, so the count can be checked right after press
        // returns.
        settleUi();
    }
};

} // namespace

TEST_F(ToggleCounterTest, TheFactoryMakesTheToggleAndTheCounterWithTheRowsModel)
{
    const auto toggle = row(PeloraRowInputTypes::Switch)->inputType();
    const auto counter = row(PeloraRowInputTypes::Stepper)->inputType();
    // As in the text field test, each control comes from a fresh factory and must keep the
    // input-type object it was made from.
    const auto a = PeloraFormRowInputFactory().make(toggle);
    const auto b = PeloraFormRowInputFactory().make(counter);
    ASSERT_NE(dynamic_cast<PeloraSwitch *>(a.get()), nullptr);
    ASSERT_NE(dynamic_cast<PeloraStepper *>(b.get()), nullptr);
    EXPECT_EQ(a->inputTemplate(), toggle);
    EXPECT_EQ(b->inputTemplate(), counter);
}

TEST_F(ToggleCounterTest, UntouchedRowsHoldNoAndZeroAndTheFormReadsThem)
{
    const auto toggle = row(PeloraRowInputTypes::Switch);
    const auto counter = row(PeloraRowInputTypes::Stepper);
    // Both rows are mandatory and left untouched. By the time the form is shown, the controls have
    // filled in No and 0, so a submit finds values in both rows.
    toggle->inputType()->setIsMandatory("Yes");
    counter->inputType()->setIsMandatory("Yes");
    auto form = showForm({toggle, counter});
    EXPECT_EQ(toggle->inputType()->checkedInValue(), "No");
    EXPECT_EQ(counter->inputType()->checkedInValue(), "0");
    auto *toggleControl = control<PeloraSwitch>(*form, 0);
    auto *counterControl = control<PeloraStepper>(*form, 1);
    ASSERT_TRUE(toggleControl && counterControl);
    EXPECT_EQ(toggleControl->rowTitle()->text(), "No");
    EXPECT_FALSE(toggleControl->peloraSwitch()->isOn());
    EXPECT_EQ(counterControl->rowTitle()->text(), "0");
    EXPECT_GE(toggleControl->height(), 44);
    EXPECT_GE(counterControl->height(), 44);

    std::optional<QList<PDFModel>> read;
    int alerts = 0;
    // Both callbacks are lambdas that capture locals by reference, so they are only valid while
    // this test runs.
    form->submitAction = [&](const std::optional<QList<PDFModel>> &models) { read = models; };
    form->showMandatoyAlert = [&] { ++alerts; };
    form->submit();
    EXPECT_EQ(alerts, 0);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 2);
    // The models are read back in row order, and body carries each row's stored text.
    EXPECT_EQ(read->at(0).body, "No");
    EXPECT_EQ(read->at(1).body, "0");
}

TEST_F(ToggleCounterTest, YesInCapitalsShowsOnAndTheFirstToggleStoresNo)
{
    // YES in capitals turns the switch on, and both the title and the model keep the stored
    // spelling.
    const auto model = row(PeloraRowInputTypes::Switch, "YES");
    auto form = showForm({model});
    auto *toggle = control<PeloraSwitch>(*form, 0);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->peloraSwitch()->isOn());
    EXPECT_EQ(toggle->rowTitle()->text(), "YES");
    EXPECT_EQ(model->inputType()->checkedInValue(), "YES");

    // A click on the switch itself toggles it off and writes No at once, without any settleUi.
    QTest::mouseClick(toggle->peloraSwitch(), Qt::LeftButton);
    EXPECT_FALSE(toggle->peloraSwitch()->isOn());
    EXPECT_EQ(toggle->rowTitle()->text(), "No");
    EXPECT_EQ(model->inputType()->checkedInValue(), "No");

    QTest::mouseClick(toggle->peloraSwitch(), Qt::LeftButton);
    EXPECT_TRUE(toggle->peloraSwitch()->isOn());
    // Once toggled by the control, the text follows the control's own casing, Yes, not the YES it
    // started from.
    EXPECT_EQ(toggle->rowTitle()->text(), "Yes");
    EXPECT_EQ(model->inputType()->checkedInValue(), "Yes");
}

TEST_F(ToggleCounterTest, OnlyACaseOfYesTurnsTheSwitchOn)
{
    // Any letter case of yes counts as on. Near misses such as a trailing blank, a lone y, true or
    // 1 stay off, and so does the empty string.
    const QStringList on{"yes", "Yes", "yEs"};
    const QStringList off{"No", "y", "yes ", "true", "1", ""};
    for (const QString &value : on + off) {
        SCOPED_TRACE(value.toStdString());
        const auto model = row(PeloraRowInputTypes::Switch, value);
        // The control is built without a form and still reads its model when it is constructed.
        PeloraSwitch toggle(model->inputType());
        EXPECT_EQ(toggle.peloraSwitch()->isOn(), on.contains(value));
        EXPECT_EQ(toggle.rowTitle()->text(), value);
        // The control writes nothing on construction, so the stored text stays exactly as given,
        // whatever the switch shows.
        EXPECT_EQ(model->inputType()->checkedInValue(), value);
    }
}

TEST_F(ToggleCounterTest, SpaceTogglesTheSwitchReachedWithTab)
{
    const auto model = row(PeloraRowInputTypes::Switch);
    auto form = showForm({model});
    auto *toggle = control<PeloraSwitch>(*form, 0);
    // The switch is reached with tab focus, and Space then toggles it from the untouched No to
    // Yes.
    toggle->peloraSwitch()->setFocus(Qt::TabFocusReason);
    key(toggle->peloraSwitch(), Qt::Key_Space);
    EXPECT_EQ(model->inputType()->checkedInValue(), "Yes");
}

TEST_F(ToggleCounterTest, SettingTheSwitchFromTheProgramTellsNobody)
{
    PeloraSwitchView view;
    int calls = 0;
    view.selectedCallBack = [&](bool) { ++calls; };
    // setOn is the program's way to set the switch and must not call selectedCallBack; only
    // toggles made by a person report back.
    view.setOn(true);
    EXPECT_EQ(calls, 0);
}

TEST_F(ToggleCounterTest, PlusAndMinusChangeTheCountAtOnceAndStoreIt)
{
    const auto model = row(PeloraRowInputTypes::Stepper, "7");
    auto form = showForm({model});
    auto *counter = control<PeloraStepper>(*form, 0);
    ASSERT_NE(counter, nullptr);
    PeloraStepperView *buttons = counter->peloraStepperView();
    EXPECT_EQ(buttons->minusButton()->text(), "-");
    EXPECT_EQ(buttons->plusButton()->text(), "+");
    EXPECT_EQ(buttons->minusButton()->width(), 50);
    // These look values are pinned: - and + labels, 50 px wide buttons and a corner radius of 3.
    EXPECT_EQ(buttons->plusButton()->layerCornerRadius(), 3);
    EXPECT_EQ(counter->rowTitle()->text(), "7");

    // Each press writes at once: 7 becomes 8, and minus brings it back to 7.
    press(buttons->plusButton());
    EXPECT_EQ(counter->rowTitle()->text(), "8");
    EXPECT_EQ(model->inputType()->checkedInValue(), "8");
    press(buttons->minusButton());
    EXPECT_EQ(counter->rowTitle()->text(), "7");
    EXPECT_EQ(model->inputType()->checkedInValue(), "7");
    // The buttons still shrink as form buttons do.
    MainScheduler::advance(0.15);
    EXPECT_DOUBLE_EQ(buttons->minusButton()->currentScale(), 0.9);
    EXPECT_EQ(model->inputType()->checkedInValue(), "7"); // nothing more when the shrink ends
    MainScheduler::advance(0.3);
    EXPECT_DOUBLE_EQ(buttons->minusButton()->currentScale(), 1.0);
}

// A reader going through the counter meets its count and its two buttons;
// the gap between the buttons is nothing it stops on and reads as blanks.
TEST_F(ToggleCounterTest, AReaderMeetsTheCountAndTheTwoButtonsAndNoBlankBetweenThem)
{
    AccessibleRoles::install(); // as the app's first screen does
    auto form = showForm({row(PeloraRowInputTypes::Stepper, "7")});
    auto *counter = control<PeloraStepper>(*form, 0);
    ASSERT_NE(counter, nullptr);
    QStringList texts;
    QStringList blanks;
    QStringList buttons;
    // visit walks the accessibility tree depth first and skips null and invisible nodes. A name
    // made only of whitespace is recorded as a blank, together with its object's name, so a
    // failure shows which widget it came from.
    const std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *face) {
        if (!face || face->state().invisible)
            return;
        const QString name = face->text(QAccessible::Name);
        if (!name.isEmpty() && name.trimmed().isEmpty())
            blanks.append(QStringLiteral("'%1' (%2)").arg(name, face->object()->objectName()));
        if (face->role() == QAccessible::StaticText)
            texts.append(name);
        if (face->role() == QAccessible::Button)
            buttons.append(name);
        // Children are visited in order, so texts and buttons list names as a reader would meet
        // them.
        for (int i = 0; i < face->childCount(); ++i)
            visit(face->child(i));
    };
    visit(QAccessible::queryAccessibleInterface(counter));
    EXPECT_EQ(blanks, QStringList());
    EXPECT_EQ(texts, QStringList{"7"});
    // Each button's name joins its action with the current count, so a reader hears the value next
    // to the control.
    EXPECT_EQ(buttons, (QStringList{"Decrease Stepper, 7", "Increase Stepper, 7"}));
}

TEST_F(ToggleCounterTest, MinusAtZeroStaysAtZeroAndStillStores)
{
    const auto model = row(PeloraRowInputTypes::Stepper);
    auto form = showForm({model});
    auto *counter = control<PeloraStepper>(*form, 0);
    // The stored value is cleared after the form is shown, so the press starts from no value at
    // all. Minus then writes 0, and intValue stays 0.
    model->inputType()->setCheckedInValue(std::nullopt);
    press(counter->peloraStepperView()->minusButton());
    EXPECT_EQ(counter->rowTitle()->text(), "0");
    EXPECT_EQ(model->inputType()->checkedInValue(), "0");
    EXPECT_EQ(counter->peloraStepperView()->intValue, 0);
}

TEST_F(ToggleCounterTest, ANegativeCountStaysUntilPlus)
{
    const auto model = row(PeloraRowInputTypes::Stepper, "-3");
    auto form = showForm({model});
    auto *counter = control<PeloraStepper>(*form, 0);
    // Minus leaves -3 as it is, since it never lowers a count that is at or below zero.
    press(counter->peloraStepperView()->minusButton());
    EXPECT_EQ(model->inputType()->checkedInValue(), "-3");
    // Plus still counts up from a negative count, here from -3 to -2.
    press(counter->peloraStepperView()->plusButton());
    EXPECT_EQ(model->inputType()->checkedInValue(), "-2");
    EXPECT_EQ(counter->rowTitle()->text(), "-2");
}

TEST_F(ToggleCounterTest, TextThatIsNoCountShowsAsStoredAndPlusGivesOne)
{
    for (const QString &stored :
         {QString("abc"), QString("2.5"), QString(" 4"), QString(""), QString("+"), QString("99999999999999999999")}) {
        SCOPED_TRACE(stored.toStdString());
        const auto model = row(PeloraRowInputTypes::Stepper, stored);
        auto form = showForm({model});
        auto *counter = control<PeloraStepper>(*form, 0);
        EXPECT_EQ(counter->rowTitle()->text(), stored);
        EXPECT_EQ(model->inputType()->checkedInValue(), stored);
        press(counter->peloraStepperView()->plusButton());
        // The first plus treats text that is not a count as zero and stores 1, replacing the text.
        EXPECT_EQ(model->inputType()->checkedInValue(), "1");
        EXPECT_EQ(counter->rowTitle()->text(), "1");
    }
}

TEST_F(ToggleCounterTest, AStoredCountShowsAsStoredUntilTheFirstPress)
{
    const auto model = row(PeloraRowInputTypes::Stepper, "007");
    PeloraStepper counter(model->inputType());
    EXPECT_EQ(counter.rowTitle()->text(), "007");
    // 007 parses to 7 for intValue, but the title keeps the stored spelling until a press writes a
    // new value.
    EXPECT_EQ(counter.peloraStepperView()->intValue, 7);
    counter.peloraStepperView()->plusPressed();
    // plusPressed is called directly, without a mouse event, and writes 8 in plain form.
    EXPECT_EQ(model->inputType()->checkedInValue(), "8");
}

TEST_F(ToggleCounterTest, CountsAreSignAndDigitsWithin64Bits)
{
    // count takes one optional sign followed by ASCII digits and covers the whole qint64 range.
    EXPECT_EQ(PeloraStepper::count("+5"), 5);
    EXPECT_EQ(PeloraStepper::count("-12"), -12);
    EXPECT_EQ(PeloraStepper::count("9223372036854775807"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(PeloraStepper::count("-9223372036854775808"), std::numeric_limits<qint64>::min());
    // Anything else gives nullopt: an empty string, a bare or doubled sign, an exponent, a hex
    // prefix, a trailing blank, 9223372036854775808 (one past the qint64 maximum) and a digit from
    // another script.
    for (const char *none : {"", "-", "+-1", "1e3", "0x10", "1 ", "9223372036854775808", "٣"})
        EXPECT_EQ(PeloraStepper::count(QString::fromUtf8(none)), std::nullopt) << none;
}

TEST_F(ToggleCounterTest, PlusAtTheLargestCountSaturates)
{
    const QString largest = QString::number(std::numeric_limits<qint64>::max());
    const auto model = row(PeloraRowInputTypes::Stepper, largest);
    PeloraStepper counter(model->inputType());
    // Plus at the qint64 maximum stays at the maximum instead of wrapping.
    counter.peloraStepperView()->plusPressed();
    EXPECT_EQ(model->inputType()->checkedInValue(), largest);
    counter.peloraStepperView()->minusPressed();
    // Minus from the saturated value gives max - 1, so it is still a usable count.
    EXPECT_EQ(model->inputType()->checkedInValue(), QString::number(std::numeric_limits<qint64>::max() - 1));
}

TEST_F(ToggleCounterTest, ControlsWithoutModelStoreNothing)
{
    // With null models the titles fall back to No and 0.
    PeloraSwitch toggle(nullptr);
    PeloraStepper counter(nullptr);
    EXPECT_EQ(toggle.rowTitle()->text(), "No");
    EXPECT_EQ(counter.rowTitle()->text(), "0");
    counter.peloraStepperView()->plusPressed();
    // A press still moves the stepper's shown count from 0 to 1, even though there is no model to
    // write to.
    EXPECT_EQ(counter.rowTitle()->text(), "1");
}
