#pragma once

#include "StackView.h"

// The vertical stack of one form row: header above input, 5 apart.
class PeloraFormRowView : public StackView {
    Q_OBJECT
public:
    explicit PeloraFormRowView(QWidget *parent = nullptr);
};
