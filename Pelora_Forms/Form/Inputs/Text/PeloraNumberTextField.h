#pragma once

#include "PeloraInputUI.h"
#include "PeloraTextField.h"

// The control of a "Numeric Text Field" row: a decimal field that refuses a
// second typed point; everything else, pasted text too, is taken as it
// comes. The value is the text as shown, unconverted.
class PeloraNumberTextField : public PeloraTextField, public PeloraInputUI {
    Q_OBJECT
public:
    explicit PeloraNumberTextField(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    std::shared_ptr<PeloraRowInputTemplate> inputTemplate() const override { return m_inputTemplate; }

    // Refuses "." when the text already holds a point; an empty field takes
    // anything.
    static bool shouldChangeCharacters(const QString &current, const QString &replacement);

protected:
    void textFieldDidChangeSelection() override;

private:
    std::shared_ptr<PeloraRowInputTemplate> m_inputTemplate;
};
