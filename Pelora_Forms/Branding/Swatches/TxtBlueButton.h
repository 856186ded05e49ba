#pragma once

#include "ThemeSwatchLabel.h"

// The letterhead swatch of the TxtBlue theme: one solid blue tile.
class TxtBlueButton : public ThemeSwatchLabel {
    Q_OBJECT
public:
    explicit TxtBlueButton(QWidget *parent = nullptr);
};
