/*
 * Swatch label fixed to the TxtBlack theme, its object name matching its class.
 */
#include "TxtBlackButton.h"

TxtBlackButton::TxtBlackButton(QWidget *parent) : ThemeSwatchLabel(ThemeType::TxtBlack, parent)
{
    setObjectName(QStringLiteral("TxtBlackButton"));
}
