#include "PeloraPasswordTextField.h"

#include "PeloraTextChangeFilter.h"

PeloraPasswordTextField::PeloraPasswordTextField(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraTextField(parent), m_inputTemplate(std::move(inputTemplate))
{
    setObjectName(QStringLiteral("passwordTextField"));
    setEchoMode(QLineEdit::Password);
    setInputMethodHints(inputMethodHints() | Qt::ImhSensitiveData | Qt::ImhHiddenText);
    if (m_inputTemplate) {
        if (const std::optional<QString> value = m_inputTemplate->checkedInValue())
            setText(*value);
    }
    new PeloraTextChangeFilter(this, &PeloraPasswordTextField::shouldChangeCharacters);
    setMinimumHeight(44);
    listenForChanges();
}

bool PeloraPasswordTextField::shouldChangeCharacters(const QString &, const QString &replacement)
{
    return replacement != QStringLiteral(" ");
}

void PeloraPasswordTextField::textFieldDidChangeSelection()
{
    if (m_inputTemplate)
        m_inputTemplate->setCheckedInValue(text());
}
