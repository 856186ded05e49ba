#include "PeloraNumberTextField.h"

#include "PeloraTextChangeFilter.h"

PeloraNumberTextField::PeloraNumberTextField(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraTextField(parent), m_inputTemplate(std::move(inputTemplate))
{
    setObjectName(QStringLiteral("numberTextField"));
    if (m_inputTemplate) {
        if (const std::optional<QString> value = m_inputTemplate->checkedInValue())
            setText(*value);
    }
    new PeloraTextChangeFilter(this, &PeloraNumberTextField::shouldChangeCharacters);
    // The decimal pad of an on-screen keyboard; a hint only, so other
    // characters can still be typed on a desktop keyboard.
    setInputMethodHints(inputMethodHints() | Qt::ImhFormattedNumbersOnly);
    setMinimumHeight(44);
    listenForChanges();
}

bool PeloraNumberTextField::shouldChangeCharacters(const QString &current, const QString &replacement)
{
    if (current.isEmpty())
        return true;
    return !(current.contains(QLatin1Char('.')) && replacement == QStringLiteral("."));
}

void PeloraNumberTextField::textFieldDidChangeSelection()
{
    if (m_inputTemplate)
        m_inputTemplate->setCheckedInValue(text());
}
