/*
 * A calendar widget that hands picked days on as "day-MON-year" text and reads such text back into
 * a QDate. dateChanged and valueOfNow both format a day and pass it to selectedCallBack, and
 * showDate moves the selection without calling it. dateText and dateOf are static, so the date row
 * can parse its stored title without a calendar.
 */
#include "PeloraDatePickerView.h"

#include "Months.h"
#include "PickerClock.h"

#include <QRegularExpression>
#include <QSignalBlocker>

PeloraDatePickerView::PeloraDatePickerView(QWidget *parent) : QCalendarWidget(parent)
{
    setObjectName(QStringLiteral("peloraDatePickerView"));
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
    // The constructor opens on the clock's current day. Signals are blocked inside showDate, so
    // nothing is handed on.
    showDate(PickerClock::now().date());
    // A new day by keys or mouse, and the day already chosen when it is
    // clicked or confirmed again.
    connect(this, &QCalendarWidget::selectionChanged, this, &PeloraDatePickerView::dateChanged);
    // Clicking the day already selected changes no selection, so selectionChanged stays silent and
    // only clicked reports it. A click on a new day emits both, so the callback can run twice with
    // the same text.
    connect(this, &QCalendarWidget::clicked, this, &PeloraDatePickerView::dateChanged);
    connect(this, &QCalendarWidget::activated, this, &PeloraDatePickerView::dateChanged);
    // The month arrows show only an arrow: say what they do.
    if (auto *previous = findChild<QWidget *>(QStringLiteral("qt_calendar_prevmonth")))
        previous->setAccessibleName(QStringLiteral("Previous month"));
    if (auto *next = findChild<QWidget *>(QStringLiteral("qt_calendar_nextmonth")))
        next->setAccessibleName(QStringLiteral("Next month"));
}

// For example, 5 March 2024 gives "5-MAR-2024", with the day unpadded and the year in full.
std::optional<QString> PeloraDatePickerView::dateText(const QDate &date)
{
    if (!date.isValid())
        return std::nullopt;
    const std::optional<Months> month = monthsFromNumber(date.month());
    if (!month)
        return std::nullopt;
    const QChar dash = QLatin1Char('-');
    return QString::number(date.day()) + dash + textValue(*month) + dash + QString::number(date.year());
}

std::optional<QDate> PeloraDatePickerView::dateOf(const QString &text)
{
    // The pattern takes a one- or two-digit day, three letters, and up to four year digits,
    // separated by "-" or a space, with surrounding blanks allowed. For example, " 05 mar 2024"
    // captures "05", "mar" and "2024".
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})[- ]([A-Za-z]{3})[- ](\\d{1,4})\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString name = match.captured(2).toUpper();
    for (int number = 1; number <= 12; ++number) {
        if (textValue(*monthsFromNumber(number)) != name)
            continue;
        // QDate takes its arguments as year, month and day. A day the month lacks, such as
        // "31-FEB-2024", makes an invalid date and so gives none.
        const QDate day(match.captured(3).toInt(), number, match.captured(1).toInt());
        return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
    }
    return std::nullopt;
}

void PeloraDatePickerView::showDate(const QDate &date)
{
    // The blocker keeps selectionChanged from firing, so showing a stored day does not write it
    // back through selectedCallBack.
    const QSignalBlocker quiet(this);
    setSelectedDate(date);
}

void PeloraDatePickerView::dateChanged()
{
    const std::optional<QString> text = dateText(selectedDate());
    // With no callback installed, a picked day goes nowhere.
    if (text && selectedCallBack)
        selectedCallBack(*text);
}

void PeloraDatePickerView::valueOfNow()
{
    // This uses the same clock as the constructor's starting page, so the filled-in value matches
    // the month the calendar shows.
    const std::optional<QString> text = dateText(PickerClock::now().date());
    if (text && selectedCallBack)
        selectedCallBack(*text);
}
