/*
 * Stacks a row's header above its input, 5 apart.
 */
#include "PeloraFormRowView.h"

PeloraFormRowView::PeloraFormRowView(QWidget *parent) : StackView(Qt::Vertical, parent)
{
    setSpacing(5);
}
