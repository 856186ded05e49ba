#include "PeloraBuilderText.h"

PeloraBuilderText::PeloraBuilderText(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraBuilderTextField(parent), m_inputTemplate(std::move(inputTemplate))
{
    setObjectName(QStringLiteral("peloraBuilderText"));
    if (m_inputTemplate) {
        if (const std::optional<QString> value = m_inputTemplate->checkedInValue())
            setText(*value);
    }
    setMinimumHeight(44);
    // Connected after the stored value is shown: showing it is no edit.
    connect(this, &QLineEdit::textChanged, this, &PeloraBuilderText::textFieldDidChangeSelection);
    // Losing the focus reports a caret "move" from -1: nobody moved it.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this](int from, int to) {
        if (from >= 0 && from != to)
            textFieldDidChangeSelection();
    });
    connect(this, &QLineEdit::selectionChanged, this, &PeloraBuilderText::textFieldDidChangeSelection);
}

void PeloraBuilderText::textFieldDidChangeSelection()
{
    if (m_inputTemplate)
        m_inputTemplate->setCheckedInValue(text());
}
