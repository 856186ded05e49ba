#include "PeloraBuilderTextField.h"

#include "AppWindow.h"
#include "KeyboardNavigation.h"
#include "PeloraScrollView.h"
#include "ViewController.h"

#include <QCoreApplication>
#include <QEvent>

#include <cmath>

PeloraBuilderTextField::PeloraBuilderTextField(QWidget *parent) : PeloraBoxedLineEdit(parent)
{
    setObjectName(QStringLiteral("peloraBuilderTextField"));
    setUpToolbar();
}

void PeloraBuilderTextField::setUpToolbar()
{
    // Return is the keyboard's own "Done".
    connect(this, &QLineEdit::returnPressed, this, &PeloraBuilderTextField::returnTyped);
}

void PeloraBuilderTextField::returnTyped()
{
    // Editing ends as Esc ends it: the field keeps the focus, so that a
    // screen reader stays on it and Tab goes on from it. Given up, the focus
    // would be nowhere.
    if (auto *window = qobject_cast<AppWindow *>(this->window()); window && window->endEditing())
        return;
    QEvent ended(KeyboardNavigation::editingEndedEvent());
    QCoreApplication::sendEvent(this, &ended);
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
