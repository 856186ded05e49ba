#pragma once

#include "PeloraInputUI.h"
#include "PeloraTextField.h"

// What the simple, number and password row fields share: the row's stored
// value shown at first, 44 high, and whatever the field shows written back
// into the row's value after each edit and each move of the caret.
// Subclasses call listenForChanges once their own set-up is done.
class PeloraRowTextField : public PeloraTextField, public PeloraInputUI {
    Q_OBJECT
public:
    std::shared_ptr<PeloraRowInputTemplate> inputTemplate() const override { return m_inputTemplate; }

protected:
    PeloraRowTextField(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent);

    void textFieldDidChangeSelection() override;

private:
    std::shared_ptr<PeloraRowInputTemplate> m_inputTemplate;
};
