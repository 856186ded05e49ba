#pragma once

#include "PeloraRowTextField.h"

// The control of a "Numeric Text Field" row: a decimal field that refuses a
// second typed point; everything else, pasted text too, is taken as it
// comes. The value is the text as shown, unconverted.
class PeloraNumberTextField : public PeloraRowTextField {
    Q_OBJECT
public:
    explicit PeloraNumberTextField(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    // Refuses "." when the text already holds a point; an empty field takes
    // anything.
    static bool shouldChangeCharacters(const QString &current, const QString &replacement);
};
