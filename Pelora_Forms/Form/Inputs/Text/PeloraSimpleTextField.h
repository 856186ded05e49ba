#pragma once

#include "PeloraRowTextField.h"

// The control of a "Simple Text Field" row: shows the stored value and
// writes whatever it shows into the row's value as the person edits (empty
// text once emptied). Takes any typing.
class PeloraSimpleTextField : public PeloraRowTextField {
    Q_OBJECT
public:
    explicit PeloraSimpleTextField(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);
};
