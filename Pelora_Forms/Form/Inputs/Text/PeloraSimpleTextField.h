#pragma once

#include "PeloraInputUI.h"
#include "PeloraTextField.h"

// The control of a "Simple Text Field" row: shows the stored value and
// writes whatever it shows into the row's value as the person edits (empty
// text once emptied). Takes any typing.
class PeloraSimpleTextField : public PeloraTextField, public PeloraInputUI {
    Q_OBJECT
public:
    explicit PeloraSimpleTextField(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    std::shared_ptr<PeloraRowInputTemplate> inputTemplate() const override { return m_inputTemplate; }

protected:
    void textFieldDidChangeSelection() override;

private:
    std::shared_ptr<PeloraRowInputTemplate> m_inputTemplate;
};
