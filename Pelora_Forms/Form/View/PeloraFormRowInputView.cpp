/*
 * Lays out a row's input control 5 apart, inside the stack's margins.
 */
#include "PeloraFormRowInputView.h"

PeloraFormRowInputView::PeloraFormRowInputView(QWidget *parent) : StackView(Qt::Vertical, parent)
{
    setSpacing(5);
    setLayoutMarginsRelativeArrangement(true);
}
