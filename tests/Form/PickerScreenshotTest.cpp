/*
 * Drives a four-row picker form the way a person would and saves screenshots through
 * checkScreenshot, with the clock pinned to 5 March 2024 07:05. Each picker is opened by a click
 * on its title line. The single picker and the multi-picker's selection list are then clicked, and
 * the test checks the values held on the rows' models. The form sits in an AppWindow under a
 * ViewController, so the selection list can be found as a descendant of the window.
 */
#include "AppWindow.h"
#include "PeloraDatePicker.h"
#include "PeloraMultiPicker.h"
#include "PeloraPicker.h"
#include "PeloraPickerView.h"
#include "PeloraTimePicker.h"
#include "PickerClock.h"
#include "PickerTestSupport.h"
#include "ScreenshotCheck.h"
#include "ViewController.h"
#include "ZwSelectionController.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Pictures of the pickers for people to look at: written only when
// PELORA_SCREENSHOT_DIR names a folder.
namespace {

void save(QWidget &widget, const QString &name)
{
    checkScreenshot(widget, name);
}

} // namespace

TEST(PickerScreenshot, AFormWithEachPickerOpenAndFilled)
{
    // Pins the clock the date and time pickers start from, so rows 2 and 3 read 5-MAR-2024 and
    // 07:05 after only being opened.
    PickerClock::Override clock(QDateTime(QDate(2024, 3, 5), QTime(7, 5)));
    AppWindow window;
    auto *screen = new ViewController;
    const QStringList crops{"Banana", "Mango", "Apple", "Cassava", "Sorghum"};
    PickerForm f({PickerForm::row(PeloraRowInputTypes::Picker, "Shift", QStringList{"Morning", "Day", "Night"}),
                  PickerForm::row(PeloraRowInputTypes::MultiPicker, "Crops", crops),
                  PickerForm::row(PeloraRowInputTypes::DatePicker, "Visit"),
                  PickerForm::row(PeloraRowInputTypes::TimePicker, "Arrival")},
                 screen);
    // Zero margins make the form fill the screen controller edge to edge in the shots.
    auto *fill = new QVBoxLayout(screen);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(f.form.get());
    window.setRootViewController(screen);
    window.show();
    settleUi();
    f.form->titleLabel()->setText(QStringLiteral("Farm visit"));

    auto *shift = f.control<PeloraPicker>(0);
    PickerForm::clickTitleLine(shift);
    ASSERT_TRUE(clickItem(shift->pickerView(), "Day"));

    auto *multi = f.control<PeloraMultiPicker>(1);
    PickerForm::clickTitleLine(multi);
    settleUi();
    // The selection list is not reached through the control: it is looked up among the window's
    // descendants once settleUi has let it appear.
    ZwSelectionController *list = window.findChild<ZwSelectionController *>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(clickItem(list->selectionTable(), "Mango"));
    ASSERT_TRUE(clickItem(list->selectionTable(), "Banana"));
    // Typing after both picks leaves a filtered list in the first screenshot without undoing the
    // picks.
    QTest::keyClicks(list->searchBar(), "an");
    settleUi();
    save(window, QStringLiteral("pickers-selection-list.png"));
    QTest::mouseClick(list->findChild<QPushButton *>("doneButton"), Qt::LeftButton);
    settleUi();
    // The value keeps click order, Mango then Banana, not the options' order, where Banana comes
    // first.
    EXPECT_EQ(f.value(1), "Mango,Banana");

    auto *date = f.control<PeloraDatePicker>(2);
    PickerForm::clickTitleLine(date);
    auto *time = f.control<PeloraTimePicker>(3);
    PickerForm::clickTitleLine(time);
    EXPECT_EQ(f.value(0), "Day");
    EXPECT_EQ(f.value(2), "5-MAR-2024");
    EXPECT_EQ(f.value(3), "07:05");

    // The whole form, top to bottom.
    window.resize(390, f.form->widget()->sizeHint().height() + 10);
    settleUi();
    save(window, QStringLiteral("pickers-open.png"));
    // Takes the form out of screen's children so that f.form alone holds it when PickerForm's
    // destructor resets it.
    f.form->setParent(nullptr);
}
