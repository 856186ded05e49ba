#pragma once

#include "PeloraPickerRow.h"

class PeloraTimePickerView;

// A time row: "-Select Time-" until it has a value. The first opening of
// a row without one fills in the current time at once; after that each
// change in the picker is the value. A stored value is kept until the person
// changes the picker, which opens at the current time, not the stored one.
class PeloraTimePicker : public PeloraPickerRow {
    Q_OBJECT
public:
    explicit PeloraTimePicker(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    // Made on the first opening and kept.
    PeloraTimePickerView *datePickerView();

    void handleTap() override;

    static QString placeholderText() { return QStringLiteral("-Select Time-"); }

private:
    void showTime(const QString &text);

    PeloraTimePickerView *m_datePickerView = nullptr;
};
