#include "PeloraSimpleTextField.h"

PeloraSimpleTextField::PeloraSimpleTextField(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraTextField(parent), m_inputTemplate(std::move(inputTemplate))
{
    setObjectName(QStringLiteral("simpleTextField"));
    if (m_inputTemplate) {
        if (const std::optional<QString> value = m_inputTemplate->checkedInValue())
            setText(*value);
    }
    setMinimumHeight(44);
    listenForChanges();
}

void PeloraSimpleTextField::textFieldDidChangeSelection()
{
    if (m_inputTemplate)
        m_inputTemplate->setCheckedInValue(text());
}
