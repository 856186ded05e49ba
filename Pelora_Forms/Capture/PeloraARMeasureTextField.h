#pragma once

#include "PeloraARTextField.h"

// The control of an "AR Measuring" row: shows the stored value, and whatever
// it shows is the row's value, written after every change of the text or of
// the caret (the empty text once emptied), typed or measured.
class PeloraARMeasureTextField : public PeloraARTextField {
    Q_OBJECT
public:
    explicit PeloraARMeasureTextField(std::shared_ptr<PeloraRowInputTemplate> inputTemplate,
                                      QWidget *parent = nullptr);
};
