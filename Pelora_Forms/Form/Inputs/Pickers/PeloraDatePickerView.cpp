#include "PeloraDatePickerView.h"

#include "Months.h"
#include "PickerClock.h"

PeloraDatePickerView::PeloraDatePickerView(QWidget *parent) : QCalendarWidget(parent)
{
    setObjectName(QStringLiteral("peloraDatePickerView"));
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
    setSelectedDate(PickerClock::now().date());
    connect(this, &QCalendarWidget::selectionChanged, this, &PeloraDatePickerView::dateChanged);
    // The month arrows show only an arrow: say what they do.
    if (auto *previous = findChild<QWidget *>(QStringLiteral("qt_calendar_prevmonth")))
        previous->setAccessibleName(QStringLiteral("Previous month"));
    if (auto *next = findChild<QWidget *>(QStringLiteral("qt_calendar_nextmonth")))
        next->setAccessibleName(QStringLiteral("Next month"));
}

std::optional<QString> PeloraDatePickerView::dateText(const QDate &date, QChar separator)
{
    if (!date.isValid())
        return std::nullopt;
    const std::optional<Months> month = monthsFromNumber(date.month());
    if (!month)
        return std::nullopt;
    return QString::number(date.day()) + separator + textValue(*month) + separator + QString::number(date.year());
}

void PeloraDatePickerView::dateChanged()
{
    const std::optional<QString> text = dateText(selectedDate(), QLatin1Char('-'));
    if (text && selectedCallBack)
        selectedCallBack(*text);
}

void PeloraDatePickerView::valueOfNow()
{
    const std::optional<QString> text = dateText(PickerClock::now().date(), QLatin1Char(' '));
    if (text && selectedCallBack)
        selectedCallBack(*text);
}
