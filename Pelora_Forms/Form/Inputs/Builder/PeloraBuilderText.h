#pragma once

#include "PeloraBuilderTextField.h"
#include "PeloraInputUI.h"

#include <memory>

// The control of FormBuilderTextField rows (the builder's "Row Title", the
// name dialogs): shows the row's value and writes the field's text into it
// after every edit and every move of the caret, so the row always holds what
// the field shows. Emptied, it holds the empty text; never touched, the row
// keeps its value (none for a new row).
class PeloraBuilderText : public PeloraBuilderTextField, public PeloraInputUI {
    Q_OBJECT
public:
    explicit PeloraBuilderText(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    std::shared_ptr<PeloraRowInputTemplate> inputTemplate() const override { return m_inputTemplate; }

    void textFieldDidChangeSelection();

private:
    std::shared_ptr<PeloraRowInputTemplate> m_inputTemplate;
};
