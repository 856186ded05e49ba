#include "Themeable.h"

Themeable Themeable::txtBlue()
{
    const QColor blue(11, 39, 251);
    return {blue, blue, blue};
}

Themeable Themeable::green()
{
    return {QColor(195, 246, 195), QColor(229, 251, 229), QColor(0, 255, 0)};
}

Themeable Themeable::txtGreen()
{
    const QColor green(0, 150, 0);
    return {green, green, green};
}
