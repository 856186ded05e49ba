#pragma once

#include "ThemeSwatchLabel.h"

// The letterhead swatch of the TxtBlack theme: one solid black tile.
class TxtBlackButton : public ThemeSwatchLabel {
    Q_OBJECT
public:
    explicit TxtBlackButton(QWidget *parent = nullptr);
};
