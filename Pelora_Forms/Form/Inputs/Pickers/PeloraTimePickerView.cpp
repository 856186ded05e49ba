/*
 * Sets up the time field and turns times into "HH:mm" text for selectedCallBack. This covers times
 * the person sets and the current time, both read from PickerClock. A test that fixes that clock
 * therefore fixes the starting time and valueOfNow together.
 */
#include "PeloraTimePickerView.h"

#include "PickerClock.h"

PeloraTimePickerView::PeloraTimePickerView(QWidget *parent) : QTimeEdit(parent)
{
    setObjectName(QStringLiteral("peloraTimePickerView"));
    setDisplayFormat(QStringLiteral("HH:mm"));
    setWrapping(true);
    setAlignment(Qt::AlignCenter);
    setMinimumHeight(44);
    QFont font;
    font.setPixelSize(17);
    setFont(font);
    // setTime runs before timeChanged is connected, so the starting time is never reported.
    setTime(PickerClock::now().time());
    connect(this, &QTimeEdit::timeChanged, this, &PeloraTimePickerView::dateChanged);
}

std::optional<QString> PeloraTimePickerView::timeText(const QTime &time)
{
    if (!time.isValid())
        return std::nullopt;
    return QStringLiteral("%1:%2")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

void PeloraTimePickerView::dateChanged()
{
    const std::optional<QString> text = timeText(time());
    if (text && selectedCallBack)
        selectedCallBack(*text);
}

void PeloraTimePickerView::valueOfNow()
{
    const std::optional<QString> text = timeText(PickerClock::now().time());
    if (text && selectedCallBack)
        selectedCallBack(*text);
}
