#pragma once

#include "StackView.h"

// The vertical stack that holds a row's input control (spacing 5).
class PeloraFormRowInputView : public StackView {
    Q_OBJECT
public:
    explicit PeloraFormRowInputView(QWidget *parent = nullptr);
};
