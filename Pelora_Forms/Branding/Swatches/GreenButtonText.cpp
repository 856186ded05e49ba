#include "GreenButtonText.h"

GreenButtonText::GreenButtonText(QWidget *parent) : ThemeSwatchLabel(Themeable::green(), parent)
{
    setObjectName(QStringLiteral("GreenButtonText"));
}
