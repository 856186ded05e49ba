/*
 * Each palette and platform colour is built once through fromRGB into a function-local static, so
 * every later call returns that same stored QColor; paletteNavyAlias and appBlueColor both hand
 * back paletteNavy's value.
 */
#include "Color.h"

QColor Color::fromRGB(int red, int green, int blue)
{
    // Maps each 0 to 255 channel onto QColor's 0.0 to 1.0 float scale with alpha fixed at 1.0; for
    // example 203 becomes 203 / 255, about 0.796, and 255 becomes exactly 1.0.
    return QColor::fromRgbF(red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f);
}

QColor Color::paletteNavy()
{
    static const QColor value = fromRGB(18, 26, 140);
    return value;
}

QColor Color::paletteNavyAlias()
{
    // Copies paletteNavy's stored value at its own first read, so both return (18, 26, 140) and a
    // change to paletteNavy carries over here.
    static const QColor value = paletteNavy();
    return value;
}

QColor Color::paletteSky()
{
    static const QColor value = fromRGB(203, 230, 239);
    return value;
}

QColor Color::paletteMist()
{
    static const QColor value = fromRGB(232, 244, 248);
    return value;
}

QColor Color::paletteMint()
{
    static const QColor value = fromRGB(195, 246, 195);
    return value;
}

QColor Color::paletteMintLight()
{
    static const QColor value = fromRGB(229, 251, 229);
    return value;
}

QColor Color::paletteLemon()
{
    static const QColor value = fromRGB(255, 255, 159);
    return value;
}

QColor Color::paletteLemonLight()
{
    static const QColor value = fromRGB(255, 255, 198);
    return value;
}

QColor Color::paletteRose()
{
    static const QColor value = fromRGB(255, 157, 157);
    return value;
}

QColor Color::paletteRoseLight()
{
    static const QColor value = fromRGB(255, 216, 216);
    return value;
}

QColor Color::paletteGreen()
{
    static const QColor value = fromRGB(0, 150, 0);
    return value;
}

QColor Color::blue()
{
    static const QColor value = fromRGB(0, 122, 255);
    return value;
}

QColor Color::green()
{
    static const QColor value = fromRGB(52, 199, 89);
    return value;
}

QColor Color::yellow()
{
    static const QColor value = fromRGB(255, 204, 0);
    return value;
}

QColor Color::red()
{
    static const QColor value = fromRGB(255, 59, 48);
    return value;
}

QColor Color::black()
{
    static const QColor value = fromRGB(0, 0, 0);
    return value;
}

QColor Color::gray()
{
    static const QColor value = fromRGB(142, 142, 147);
    return value;
}

QColor Color::darkGray()
{
    static const QColor value = fromRGB(85, 85, 85);
    return value;
}

QColor appBlueColor()
{
    return Color::paletteNavy();
}
