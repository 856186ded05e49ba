#pragma once

#include "KuvButton.h"

// The save button of the settings editors ("Save company", "Save stamp",
// "Save Email"): the title in white in the body font on the app colour,
// rounded, as wide as the screen allows less 10 points at each side (the
// editor's layout keeps those). A tap runs buttonPressedAction at once.
class BrandingSaveButton : public KuvButton {
    Q_OBJECT
public:
    explicit BrandingSaveButton(const QString &titleText, QWidget *parent = nullptr);

protected:
    QFont titleFont() const override;
};
