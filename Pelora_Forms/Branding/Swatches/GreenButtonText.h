#pragma once

#include "ThemeSwatchLabel.h"

// The stamp swatch of the Green theme: a tile shading from light green to lighter.
class GreenButtonText : public ThemeSwatchLabel {
    Q_OBJECT
public:
    explicit GreenButtonText(QWidget *parent = nullptr);
};
