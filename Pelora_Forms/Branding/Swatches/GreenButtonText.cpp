/*
 * Swatch label fixed to the Green theme, its object name matching its class.
 */
#include "GreenButtonText.h"

GreenButtonText::GreenButtonText(QWidget *parent) : ThemeSwatchLabel(ThemeType::Green, parent)
{
    setObjectName(QStringLiteral("GreenButtonText"));
}
