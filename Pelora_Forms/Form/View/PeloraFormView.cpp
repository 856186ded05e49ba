/*
 * Sets up the form's stack: 15 apart, margins 5 at the top, 10 at the sides, none at the bottom.
 */
#include "PeloraFormView.h"

PeloraFormView::PeloraFormView(QWidget *parent) : StackView(Qt::Vertical, parent)
{
    setObjectName(QStringLiteral("peloraFormView"));
    setSpacing(15);
    setLayoutMargins(QMargins(10, 5, 10, 0));
    setLayoutMarginsRelativeArrangement(true);
}
