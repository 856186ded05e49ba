#include "TxtBlueButton.h"

TxtBlueButton::TxtBlueButton(QWidget *parent) : ThemeSwatchLabel(Themeable::txtBlue(), parent)
{
    setObjectName(QStringLiteral("TxtBlueButton"));
}
