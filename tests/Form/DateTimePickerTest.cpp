/*
 * Tests the date and time rows of a form: the month names, the text forms a date and a time are
 * written and read in, and what each picker writes when it is opened, stepped with keys or typed
 * into. PickerClock::Override fixes what the pickers take as now, and PickerForm builds a form
 * from rows. clickTitleLine opens and closes a picker, and each test reads the result back through
 * the form's value and the row's title.
 */
#include "Months.h"
#include "PeloraDatePicker.h"
#include "PeloraDatePickerView.h"
#include "PeloraLabel.h"
#include "PeloraTimePicker.h"
#include "PeloraTimePickerView.h"
#include "PickerClock.h"
#include "PickerTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Defaults to hour 10, so a test that gives only a date still gets a fixed time of day.
QDateTime at(int year, int month, int day, int hour = 10, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// The date row is index 0 and the time row is index 1. std::nullopt stores no value, as on a new
// row, while an empty string is a stored empty value.
PeloraForm::Rows dateAndTime(std::optional<QString> date = std::nullopt, std::optional<QString> time = std::nullopt)
{
    return {PickerForm::row(PeloraRowInputTypes::DatePicker, "Visit", std::nullopt, date),
            PickerForm::row(PeloraRowInputTypes::TimePicker, "Arrival", std::nullopt, time)};
}

// A person's step in the calendar: the arrow keys move the chosen day.
void stepDays(PeloraDatePickerView *calendar, Qt::Key key, int times = 1)
{
    // Key presses go to the calendar's child widget of this name. Without that widget the test
    // stops here.
    QWidget *grid = calendar->findChild<QWidget *>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(grid, nullptr);
    for (int i = 0; i < times; ++i)
        QTest::keyClick(grid, key);
}

} // namespace

TEST(Months, NamesAndNumbers)
{
    const QStringList names{"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    for (int number = 1; number <= 12; ++number) {
        const std::optional<Months> month = monthsFromNumber(number);
        ASSERT_TRUE(month);
        // Each month's enum value equals its number, from 1 for JAN to 12 for DEC.
        EXPECT_EQ(static_cast<int>(*month), number);
        EXPECT_EQ(textValue(*month), names.at(number - 1));
    }
    EXPECT_FALSE(monthsFromNumber(0));
    EXPECT_FALSE(monthsFromNumber(13));
}

TEST(DateTimeText, DaysAreNotPaddedHoursAndMinutesAre)
{
    // The day has no leading zero, and the month is written as three capital letters.
    EXPECT_EQ(PeloraDatePickerView::dateText(QDate(2025, 1, 1)), "1-JAN-2025");
    EXPECT_EQ(PeloraDatePickerView::dateText(QDate(2024, 3, 5)), "5-MAR-2024");
    EXPECT_EQ(PeloraDatePickerView::dateText(QDate(2023, 12, 31)), "31-DEC-2023");
    // An invalid date or time gives no text at all, not an empty string.
    EXPECT_FALSE(PeloraDatePickerView::dateText(QDate()));
    EXPECT_EQ(PeloraTimePickerView::timeText(QTime(9, 30)), "09:30");
    EXPECT_EQ(PeloraTimePickerView::timeText(QTime(23, 15)), "23:15");
    EXPECT_EQ(PeloraTimePickerView::timeText(QTime(0, 0)), "00:00");
    EXPECT_FALSE(PeloraTimePickerView::timeText(QTime()));
}

TEST(DateTimeText, BothFormsAStoredDateWasWrittenInAreRead)
{
    // A date is read with dashes or spaces, a month in any case and a padded or unpadded day. An
    // impossible day, an unknown month name, another order, empty text or trailing text each give
    // no date.
    const struct {
        const char *text;
        QDate date;
    } cases[] = {
        {"5-MAR-2024", QDate(2024, 3, 5)},
        {"5 MAR 2024", QDate(2024, 3, 5)},
        {"14-MAR-2024", QDate(2024, 3, 14)},
        {"05-mar-2024", QDate(2024, 3, 5)},
        {"31-DEC-2023", QDate(2023, 12, 31)},
        {"31-FEB-2024", QDate()},
        {"5-MRZ-2024", QDate()},
        {"MAR 5 2024", QDate()},
        {"", QDate()},
        {"5-MAR-2024 x", QDate()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PeloraDatePickerView::dateOf(QString::fromUtf8(c.text)).value_or(QDate()), c.date);
    }
}

// Each pick writes the day in the one form; the calendar opens on the row's
// day, so every day can be picked, today on a saved row too.
TEST(DatePicker, EveryPickWritesTheDayInOneForm)
{
    // stored is the row's value before the test, with nullopt for a new row. keys are pressed once
    // the calendar is open. written is the value and title expected afterwards.
    const struct {
        const char *name;
        std::optional<QString> stored;
        QList<Qt::Key> keys; // in the calendar once it is open
        QString written;
    } cases[] = {
        {"a new row opened", std::nullopt, {}, "14-MAR-2024"},
        {"a new row, the next day", std::nullopt, {Qt::Key_Right}, "15-MAR-2024"},
        {"yesterday's row, today picked", QString("13-MAR-2024"), {Qt::Key_Right}, "14-MAR-2024"},
        {"a row of 2020, the day after", QString("3-FEB-2020"), {Qt::Key_Right}, "4-FEB-2020"},
        {"the shown day picked again", QString("3-FEB-2020"), {Qt::Key_Return}, "3-FEB-2020"},
        {"today written with spaces, picked again", QString("14 MAR 2024"), {Qt::Key_Return}, "14-MAR-2024"},
        {"today written with spaces, the day after", QString("14 MAR 2024"), {Qt::Key_Right}, "15-MAR-2024"},
        {"a value that is no date, today picked", QString("soon"), {Qt::Key_Return}, "14-MAR-2024"},
    };
    // Today is 14 March 2024 in every case, so each "today picked" has a fixed answer.
    PickerClock::Override clock(at(2024, 3, 14));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PickerForm f(dateAndTime(c.stored));
        auto *date = f.control<PeloraDatePicker>(0);
        ASSERT_NE(date, nullptr);
        // Opening a new row writes today. A key in the calendar then writes the day it lands on,
        // in the dash form, whatever was stored before.
        PickerForm::clickTitleLine(date);
        for (const Qt::Key key : c.keys)
            stepDays(date->datePickerView(), key);
        EXPECT_EQ(f.value(0), c.written);
        EXPECT_EQ(date->rowTitle()->text(), c.written);
    }
}

TEST(DatePicker, FirstOpeningWritesTodayAndAChangeWritesTheNewDay)
{
    PickerClock::Override clock(at(2024, 3, 5));
    PickerForm f(dateAndTime());
    auto *date = f.control<PeloraDatePicker>(0);
    ASSERT_NE(date, nullptr);
    // Before the first opening, a new row shows the placeholder and a down chevron.
    EXPECT_EQ(date->rowTitle()->text(), "-Select Date-");
    EXPECT_EQ(date->chevronImage(), "down");

    PickerForm::clickTitleLine(date);
    EXPECT_EQ(f.value(0), "5-MAR-2024");
    EXPECT_EQ(date->rowTitle()->text(), "5-MAR-2024");
    EXPECT_EQ(date->chevronImage(), "up");
    ASSERT_TRUE(date->datePickerView()->isVisible());
    // The calendar sits below the 44-pixel title line, and the row grows to hold both.
    EXPECT_GE(date->datePickerView()->geometry().top(), 44);
    EXPECT_GE(date->height(), 44 + date->datePickerView()->height());

    stepDays(date->datePickerView(), Qt::Key_Right);
    EXPECT_EQ(f.value(0), "6-MAR-2024");
    EXPECT_EQ(date->rowTitle()->text(), "6-MAR-2024");

    // Closing and opening again keeps the value, also on another day.
    PickerForm::clickTitleLine(date);
    EXPECT_FALSE(date->datePickerView()->isVisible());
    EXPECT_EQ(date->height(), 44);
    // Moving the clock to 9 March shows that reopening keeps 6 March and does not write the new
    // today.
    clock.setTime(at(2024, 3, 9));
    PickerForm::clickTitleLine(date);
    EXPECT_EQ(f.value(0), "6-MAR-2024");
}

TEST(DatePicker, ANewMonthAndYearAreWrittenWithAnUnpaddedDay)
{
    PickerClock::Override clock(at(2024, 12, 31));
    PickerForm f(dateAndTime());
    auto *date = f.control<PeloraDatePicker>(0);
    PickerForm::clickTitleLine(date);
    EXPECT_EQ(f.value(0), "31-DEC-2024");
    stepDays(date->datePickerView(), Qt::Key_Right);
    // Right from 31 December crosses into a new month and year, and the day 1 is written unpadded.
    EXPECT_EQ(f.value(0), "1-JAN-2025");
}

TEST(DateAndTimePickers, AStoredValueIsKeptWhenThePickerOpens)
{
    PickerClock::Override clock(at(2024, 3, 5, 7, 5));
    struct Case {
        const char *name;
        std::optional<QString> date;
        std::optional<QString> time;
    };
    // An empty stored string is kept on opening; it is not replaced by today's date or the current
    // time.
    const Case cases[] = {{"saved values", QString("3-FEB-2020"), QString("18:40")},
                          {"saved empty values", QString(""), QString("")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PickerForm f(dateAndTime(c.date, c.time));
        auto *date = f.control<PeloraDatePicker>(0);
        auto *time = f.control<PeloraTimePicker>(1);
        EXPECT_EQ(date->rowTitle()->text(), *c.date);
        EXPECT_EQ(time->rowTitle()->text(), *c.time);
        PickerForm::clickTitleLine(date);
        PickerForm::clickTitleLine(time);
        EXPECT_EQ(f.value(0), c.date);
        EXPECT_EQ(f.value(1), c.time);
        // The calendar opens on the stored day (today without one); the
        // time at now.
        EXPECT_EQ(date->datePickerView()->selectedDate(), c.date->isEmpty() ? QDate(2024, 3, 5) : QDate(2020, 2, 3));
        EXPECT_EQ(time->datePickerView()->time().toString("HH:mm"), "07:05");
    }
}

TEST(TimePicker, FirstOpeningWritesNowAndTypingATimeWritesIt)
{
    PickerClock::Override clock(at(2024, 3, 5, 7, 5));
    PickerForm f(dateAndTime());
    auto *time = f.control<PeloraTimePicker>(1);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->rowTitle()->text(), "-Select Time-");

    PickerForm::clickTitleLine(time);
    EXPECT_EQ(f.value(1), "07:05");
    EXPECT_EQ(time->rowTitle()->text(), "07:05");
    PeloraTimePickerView *field = time->datePickerView();
    ASSERT_TRUE(field->isVisible());

    field->setFocus(Qt::TabFocusReason);
    // Typing into the hour section and then the minute section replaces each, and every change is
    // written at once.
    field->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(field, "14");
    field->setSelectedSection(QDateTimeEdit::MinuteSection);
    QTest::keyClicks(field, "00");
    EXPECT_EQ(f.value(1), "14:00");
    EXPECT_EQ(time->rowTitle()->text(), "14:00");
    // Up in the minute section adds one minute, and the new time is written straight away.
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(f.value(1), "14:01");
}
