#pragma once

#include "ThemeSwatchLabel.h"

// The stamp swatch of the Blue theme: a tile shading from sky blue to mist.
class BlueButtonText : public ThemeSwatchLabel {
    Q_OBJECT
public:
    explicit BlueButtonText(QWidget *parent = nullptr);
};
