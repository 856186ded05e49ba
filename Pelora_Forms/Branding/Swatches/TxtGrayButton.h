#pragma once

#include "ThemeSwatchLabel.h"

// The letterhead swatch of the TxtGray theme: one solid dark gray tile.
class TxtGrayButton : public ThemeSwatchLabel {
    Q_OBJECT
public:
    explicit TxtGrayButton(QWidget *parent = nullptr);
};
