/*
 * Swatch label fixed to the TxtBlue theme, its object name matching its class.
 */
#include "TxtBlueButton.h"

TxtBlueButton::TxtBlueButton(QWidget *parent) : ThemeSwatchLabel(ThemeType::TxtBlue, parent)
{
    setObjectName(QStringLiteral("TxtBlueButton"));
}
