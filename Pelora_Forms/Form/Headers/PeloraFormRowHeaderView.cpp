/*
 * Gives every row header's vertical stack spacing 5 and layout-margin-relative arrangement.
 */
#include "PeloraFormRowHeaderView.h"

PeloraFormRowHeaderView::PeloraFormRowHeaderView(QWidget *parent) : StackView(Qt::Vertical, parent)
{
    setSpacing(5);
    setLayoutMarginsRelativeArrangement(true);
}
