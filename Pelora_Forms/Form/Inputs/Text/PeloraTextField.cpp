/*
 * The boxed line edit of form rows. It supplies the on-screen keyboard scroll amount from
 * textFieldScroll, and through listenForChanges it routes text, caret and selection changes to one
 * overridable hook.
 */
#include "PeloraTextField.h"

#include "PeloraKeyboardAvoidance.h"
#include "PeloraScrollView.h"

PeloraTextField::PeloraTextField(QWidget *parent) : PeloraBoxedLineEdit(parent)
{
    setObjectName(QStringLiteral("peloraTextField"));
}

PeloraScrollView *PeloraTextField::scrollView() const
{
    return PeloraScrollView::enclosing(this);
}

double PeloraTextField::keyboardScrollFor(double screenHeight, double keyboardHeight, double fieldTop) const
{
    return PeloraKeyboardAvoidance::textFieldScroll(screenHeight, keyboardHeight, fieldTop);
}

void PeloraTextField::listenForChanges()
{
    // One keystroke can fire several of these signals, so the hook may run more than once per edit
    // and must tolerate repeats.
    connect(this, &QLineEdit::textChanged, this, [this] { textFieldDidChangeSelection(); });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { textFieldDidChangeSelection(); });
    connect(this, &QLineEdit::selectionChanged, this, [this] { textFieldDidChangeSelection(); });
}
