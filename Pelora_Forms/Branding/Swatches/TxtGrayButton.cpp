/*
 * Swatch label fixed to the TxtGray theme, its object name matching its class.
 */
#include "TxtGrayButton.h"

TxtGrayButton::TxtGrayButton(QWidget *parent) : ThemeSwatchLabel(ThemeType::TxtGray, parent)
{
    setObjectName(QStringLiteral("TxtGrayButton"));
}
