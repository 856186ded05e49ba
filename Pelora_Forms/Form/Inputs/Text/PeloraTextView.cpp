/*
 * A free-text row view with a Done bar; it shows the stored value or its placeholder and treats
 * Return as a line break.
 */
#include "PeloraTextView.h"

PeloraTextView::PeloraTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraMultilineTextView(std::move(inputTemplate), placeholderText(), true, parent)
{
    setObjectName(QStringLiteral("peloraTextView"));
    showValueOrPlaceholder();
}

bool PeloraTextView::returnTyped()
{
    // A plain line break, whatever modifier is held.
    insertPlainText(QStringLiteral("\n"));
    // Returning true keeps QTextEdit from adding a second break.
    return true;
}
