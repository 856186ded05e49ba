/*
 * Shows the control the factory makes for a row's input model.
 */
#include "PeloraFormRowInput.h"

#include "PeloraFormRowInputFactory.h"

PeloraFormRowInput::PeloraFormRowInput(const std::shared_ptr<PeloraRowInputTemplate> &inputTemplate, QWidget *parent)
    : PeloraFormRowInputView(parent)
{
    setObjectName(QStringLiteral("rowInputView"));
    std::unique_ptr<PeloraInputUI> control = PeloraFormRowInputFactory().make(inputTemplate);
    auto *view = dynamic_cast<QWidget *>(control.get());
    // A control that is not a widget is freed when the constructor returns, so both pointers stay
    // null.
    if (!view)
        return;
    m_inputControl = control.release(); // the stack owns it from here
    m_control = view;
    addArrangedSubview(view);
}
