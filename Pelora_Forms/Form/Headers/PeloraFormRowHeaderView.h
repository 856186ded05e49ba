#pragma once

#include "StackView.h"

// The vertical stack every row header is built on (spacing 5).
class PeloraFormRowHeaderView : public StackView {
    Q_OBJECT
public:
    explicit PeloraFormRowHeaderView(QWidget *parent = nullptr);
};
