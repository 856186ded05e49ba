/*
 * Swatch label fixed to the Yellow theme, its object name matching its class.
 */
#include "YellowButtonText.h"

YellowButtonText::YellowButtonText(QWidget *parent) : ThemeSwatchLabel(ThemeType::Yellow, parent)
{
    setObjectName(QStringLiteral("YellowButtonText"));
}
