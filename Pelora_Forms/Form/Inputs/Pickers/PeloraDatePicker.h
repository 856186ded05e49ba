#pragma once

#include "PeloraPickerRow.h"

class PeloraDatePickerView;

// A date row: "-Select Date-" until it has a value. The first opening of
// a row without one fills in the current date at once; after that each day
// picked in the calendar is the value, also the day already shown. A stored
// value is kept until the person picks a day; the calendar opens on it.
class PeloraDatePicker : public PeloraPickerRow {
    Q_OBJECT
public:
    explicit PeloraDatePicker(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    // Made on the first opening and kept.
    PeloraDatePickerView *datePickerView();

    void handleTap() override;

    static QString placeholderText() { return QStringLiteral("-Select Date-"); }

private:
    void showDate(const QString &text);

    PeloraDatePickerView *m_datePickerView = nullptr;
};
