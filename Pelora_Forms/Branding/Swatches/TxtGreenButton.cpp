#include "TxtGreenButton.h"

TxtGreenButton::TxtGreenButton(QWidget *parent) : ThemeSwatchLabel(Themeable::txtGreen(), parent)
{
    setObjectName(QStringLiteral("TxtGreenButton"));
}
