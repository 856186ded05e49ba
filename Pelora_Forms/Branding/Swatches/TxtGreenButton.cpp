/*
 * Swatch label fixed to the TxtGreen theme, its object name matching its class.
 */
#include "TxtGreenButton.h"

TxtGreenButton::TxtGreenButton(QWidget *parent) : ThemeSwatchLabel(ThemeType::TxtGreen, parent)
{
    setObjectName(QStringLiteral("TxtGreenButton"));
}
