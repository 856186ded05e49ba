/*
 * A date row that makes its calendar on the first tap and then opens or closes it with each tap.
 * Each day the calendar reports is written to both the title and the row's model.
 */
#include "PeloraDatePicker.h"

#include "PeloraDatePickerView.h"
#include "PeloraLabel.h"

#include <QPointer>

PeloraDatePicker::PeloraDatePicker(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraPickerRow(std::move(inputTemplate), placeholderText(), parent)
{
    setObjectName(QStringLiteral("peloraDatePicker"));
}

PeloraDatePickerView *PeloraDatePicker::datePickerView()
{
    // The calendar is parented to the row, so it is deleted with it. It starts hidden until
    // showBelowTitle adds it under the title.
    if (!m_datePickerView) {
        m_datePickerView = new PeloraDatePickerView(this);
        m_datePickerView->hide();
    }
    return m_datePickerView;
}

void PeloraDatePicker::handleTap()
{
    PeloraDatePickerView *picker = datePickerView();
    if (isPickerOpen()) {
        setPickerOpen(false);
        hideBelowTitle(picker);
        return;
    }
    setPickerOpen(true);
    // The calendar can outlive a closed row's use of it. The QPointer turns a callback that
    // arrives after the row is gone into a no-op.
    QPointer<PeloraDatePicker> self = this;
    picker->selectedCallBack = [self](const QString &text) {
        if (self)
            self->showDate(text);
    };
    // Only a row still showing its placeholder takes the current date; a
    // stored value (an empty one too) stays, and the calendar opens on it.
    if (rowTitle()->text() == placeholderText())
        picker->valueOfNow();
    else if (const std::optional<QDate> stored = PeloraDatePickerView::dateOf(rowTitle()->text()))
        picker->showDate(*stored);
    showBelowTitle(picker);
}

void PeloraDatePicker::showDate(const QString &text)
{
    // The title changes even without a model, so such a row still shows the picked day.
    rowTitle()->setText(text);
    if (inputTemplate())
        inputTemplate()->setCheckedInValue(text);
}
