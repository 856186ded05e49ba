/*
 * Swatch label fixed to the Blue theme, its object name matching its class.
 */
#include "BlueButtonText.h"

BlueButtonText::BlueButtonText(QWidget *parent) : ThemeSwatchLabel(ThemeType::Blue, parent)
{
    setObjectName(QStringLiteral("BlueButtonText"));
}
