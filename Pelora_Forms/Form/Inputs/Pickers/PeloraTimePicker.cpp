/*
 * Drives a time row. A tap opens or closes the time field below the title line. Each time the
 * field reports is written into the title and given to the model as its value. The field is made
 * once and reused on later openings.
 */
#include "PeloraTimePicker.h"

#include "PeloraLabel.h"
#include "PeloraTimePickerView.h"

#include <QPointer>

PeloraTimePicker::PeloraTimePicker(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraPickerRow(std::move(inputTemplate), placeholderText(), parent)
{
    setObjectName(QStringLiteral("peloraTimePicker"));
}

PeloraTimePickerView *PeloraTimePicker::datePickerView()
{
    if (!m_datePickerView) {
        m_datePickerView = new PeloraTimePickerView(this);
        m_datePickerView->hide();
    }
    return m_datePickerView;
}

void PeloraTimePicker::handleTap()
{
    PeloraTimePickerView *picker = datePickerView();
    // A second tap closes the field. The callback set at the opening stays on the field until the
    // next opening replaces it.
    if (isPickerOpen()) {
        setPickerOpen(false);
        hideBelowTitle(picker);
        return;
    }
    setPickerOpen(true);
    // The callback lives on the field, so it checks the row through a QPointer before using it.
    QPointer<PeloraTimePicker> self = this;
    picker->selectedCallBack = [self](const QString &text) {
        if (self)
            self->showTime(text);
    };
    // Only a row still showing its placeholder takes the current time; a
    // stored value (an empty one too) stays.
    if (rowTitle()->text() == placeholderText())
        picker->valueOfNow();
    showBelowTitle(picker);
}

void PeloraTimePicker::showTime(const QString &text)
{
    rowTitle()->setText(text);
    // Without a model the time is only shown.
    if (inputTemplate())
        inputTemplate()->setCheckedInValue(text);
}
