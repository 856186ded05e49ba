#pragma once

#include "ThemeSwatchLabel.h"

// The stamp swatch of the Yellow theme: a tile shading from lemon to lighter.
class YellowButtonText : public ThemeSwatchLabel {
    Q_OBJECT
public:
    explicit YellowButtonText(QWidget *parent = nullptr);
};
