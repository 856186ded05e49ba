#pragma once

#include "ThemeSwatchLabel.h"

// The stamp swatch of the Red theme: a tile shading from rose to lighter.
class RedButtonText : public ThemeSwatchLabel {
    Q_OBJECT
public:
    explicit RedButtonText(QWidget *parent = nullptr);
};
