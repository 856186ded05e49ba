#pragma once

#include "ThemeSwatchLabel.h"

// The stamp swatch of the Green theme: a tile shading from darker to lighter green.
class GreenButtonText : public ThemeSwatchLabel {
    Q_OBJECT
public:
    explicit GreenButtonText(QWidget *parent = nullptr);
};
