/*
 * A row-bound line field. It shows the model's stored value before subclasses call
 * listenForChanges, so this first setText is not written back. Afterwards every text, caret or
 * selection change stores text() in the model, when there is one.
 */
#include "PeloraRowTextField.h"

PeloraRowTextField::PeloraRowTextField(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraTextField(parent), m_inputTemplate(std::move(inputTemplate))
{
    if (m_inputTemplate) {
        if (const std::optional<QString> value = m_inputTemplate->checkedInValue())
            setText(*value);
    }
    setMinimumHeight(44);
}

void PeloraRowTextField::textFieldDidChangeSelection()
{
    if (m_inputTemplate)
        m_inputTemplate->setCheckedInValue(text());
}
