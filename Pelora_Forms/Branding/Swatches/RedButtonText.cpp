/*
 * Swatch label fixed to the Red theme, its object name matching its class.
 */
#include "RedButtonText.h"

RedButtonText::RedButtonText(QWidget *parent) : ThemeSwatchLabel(ThemeType::Red, parent)
{
    setObjectName(QStringLiteral("RedButtonText"));
}
