#pragma once

#include "PeloraFormRowInputView.h"
#include "PeloraRowInputTemplate.h"

#include <memory>

class PeloraInputUI;

// The input part of a form row: the control the factory makes for the row's
// input model, or nothing (the part then stays empty).
class PeloraFormRowInput : public PeloraFormRowInputView {
    Q_OBJECT
public:
    explicit PeloraFormRowInput(const std::shared_ptr<PeloraRowInputTemplate> &inputTemplate,
                                QWidget *parent = nullptr);

    // The control shown, or null.
    QWidget *control() const { return m_control; }
    PeloraInputUI *inputControl() const { return m_inputControl; }

private:
    QWidget *m_control = nullptr;
    PeloraInputUI *m_inputControl = nullptr;
};
