#pragma once

#include "PeloraRowTextField.h"

#include <QLocale>

// The control of a "Numeric Text Field" row: a number, as typed. It takes
// digits, one decimal separator of the locale and a minus in front, typed
// or pasted; an edit that would make anything else is refused. Deleting is
// always taken, so an older value holding other characters can be
// corrected. The value is the text as shown, unconverted.
class PeloraNumberTextField : public PeloraRowTextField {
    Q_OBJECT
public:
    explicit PeloraNumberTextField(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    // Whether the edit from current to result is taken.
    static bool shouldChangeText(const QString &current, const QString &result, const QLocale &locale = QLocale());
    // Digits with at most one decimal separator of the locale, a minus in
    // front or not; the empty text, "-" and a separator alone too (a number
    // being typed).
    static bool isNumberText(const QString &text, const QLocale &locale = QLocale());
};
