#pragma once

#include "StackView.h"

// The vertical stack that holds a whole form: title, rows, buttons. Rows are
// 15 apart, inside margins of 5 at the top and 10 at the sides.
class PeloraFormView : public StackView {
    Q_OBJECT
public:
    explicit PeloraFormView(QWidget *parent = nullptr);
};
