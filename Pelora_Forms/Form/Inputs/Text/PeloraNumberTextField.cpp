#include "PeloraNumberTextField.h"

#include "PeloraTextChangeFilter.h"

PeloraNumberTextField::PeloraNumberTextField(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraRowTextField(std::move(inputTemplate), parent)
{
    setObjectName(QStringLiteral("numberTextField"));
    new PeloraTextChangeFilter(this, &PeloraNumberTextField::shouldChangeCharacters);
    // The decimal pad of an on-screen keyboard; a hint only, so other
    // characters can still be typed on a desktop keyboard.
    setInputMethodHints(inputMethodHints() | Qt::ImhFormattedNumbersOnly);
    listenForChanges();
}

bool PeloraNumberTextField::shouldChangeCharacters(const QString &current, const QString &replacement)
{
    if (current.isEmpty())
        return true;
    return !(current.contains(QLatin1Char('.')) && replacement == QStringLiteral("."));
}
