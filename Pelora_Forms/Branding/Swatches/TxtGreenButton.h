#pragma once

#include "ThemeSwatchLabel.h"

// The letterhead swatch of the TxtGreen theme: one solid green tile.
class TxtGreenButton : public ThemeSwatchLabel {
    Q_OBJECT
public:
    explicit TxtGreenButton(QWidget *parent = nullptr);
};
