#include "PeloraPicker.h"

#include "PeloraLabel.h"
#include "PeloraPickerView.h"

#include <QPointer>

PeloraPicker::PeloraPicker(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, const QStringList &options,
                           QWidget *parent)
    : PeloraPickerRow(std::move(inputTemplate), placeholderText(), parent), m_options(options)
{
    setObjectName(QStringLiteral("peloraPicker"));
}

PeloraPickerView *PeloraPicker::pickerView()
{
    if (!m_pickerView) {
        m_pickerView = new PeloraPickerView(m_options, this);
        m_pickerView->hide();
    }
    return m_pickerView;
}

std::optional<QString> PeloraPicker::currentValue() const
{
    if (inputTemplate())
        return inputTemplate()->checkedInValue();
    // Without a model the title is all the row has.
    return rowTitle()->text() == placeholderText() ? std::nullopt : std::optional<QString>(rowTitle()->text());
}

void PeloraPicker::handleTap()
{
    PeloraPickerView *list = pickerView();
    if (isPickerOpen()) {
        setPickerOpen(false);
        hideBelowTitle(list);
        // Qt reads a list's current row as focused, shown or not: closed,
        // the list keeps none (opening marks the choice again).
        list->showRow(-1);
        return;
    }
    setPickerOpen(true);
    QPointer<PeloraPicker> self = this;
    list->selectedCallBack = [self](const QString &option) {
        if (self)
            self->select(option);
    };
    showBelowTitle(list);
    const std::optional<QString> value = currentValue();
    if (value && !value->isEmpty()) {
        // A saved choice is shown, not replaced: only a pick changes it.
        list->showRow(static_cast<int>(m_options.indexOf(*value)));
    } else if (!m_options.isEmpty()) {
        list->showRow(0);
        // A click takes the first option, as a wheel that settles; the
        // keyboard only opens the list, and Return or an arrow there picks.
        if (!isOpeningByKey())
            list->pickerViewDidSelectRow(0);
    }
}

void PeloraPicker::select(const QString &option)
{
    rowTitle()->setText(option);
    if (inputTemplate())
        inputTemplate()->setCheckedInValue(option);
}
