#include "PeloraBuilderTextField.h"

#include "PeloraScrollView.h"

#include <cmath>

PeloraBuilderTextField::PeloraBuilderTextField(QWidget *parent) : PeloraBoxedLineEdit(parent)
{
    setObjectName(QStringLiteral("peloraBuilderTextField"));
    setUpToolbar();
}

void PeloraBuilderTextField::setUpToolbar()
{
    // Return is the keyboard's own "Done".
    connect(this, &QLineEdit::returnPressed, this, &PeloraBuilderTextField::doneButtonAction);
}

PeloraScrollView *PeloraBuilderTextField::enclosingScrollView() const
{
    return PeloraScrollView::enclosing(this);
}

double PeloraBuilderTextField::keyboardScroll(double screenHeight, double keyboardHeight, double fieldY)
{
    const double visible = screenHeight - (keyboardHeight + 100.0);
    if (visible < std::abs(fieldY))
        return std::abs(fieldY - visible);
    return 0.0;
}

double PeloraBuilderTextField::keyboardScrollFor(double screenHeight, double keyboardHeight, double fieldTop) const
{
    return keyboardScroll(screenHeight, keyboardHeight, fieldTop);
}
