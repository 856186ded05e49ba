/*
 * A masked row field whose change filter refuses an edit when the characters it inserts are
 * exactly one space. Deletions and longer insertions that contain spaces pass.
 */
#include "PeloraPasswordTextField.h"

#include "PeloraTextChangeFilter.h"

PeloraPasswordTextField::PeloraPasswordTextField(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraRowTextField(std::move(inputTemplate), parent)
{
    setObjectName(QStringLiteral("passwordTextField"));
    setEchoMode(QLineEdit::Password);
    setInputMethodHints(inputMethodHints() | Qt::ImhSensitiveData | Qt::ImhHiddenText);
    new PeloraTextChangeFilter(this, [](const QString &current, const QString &result) {
        return shouldChangeCharacters(current, PeloraTextChangeFilter::replacement(current, result));
    });
    listenForChanges();
}

bool PeloraPasswordTextField::shouldChangeCharacters(const QString &, const QString &replacement)
{
    // For example, "ab" to "a b" inserts " " and is refused, while pasting " x" inserts " x" and
    // is taken.
    return replacement != QStringLiteral(" ");
}
