#pragma once

#include <QColor>

// The colour palette of the settings screens and the app colour.
class Color {
public:
    Color() = delete;

    // An opaque colour from red, green and blue on the 0 to 255 scale.
    static QColor fromRGB(int red, int green, int blue);

    static QColor paletteNavy(); // the app colour
    static QColor paletteNavyAlias();
    static QColor paletteSky();
    static QColor paletteMist();
    static QColor paletteMint();
    static QColor paletteMintLight();
    static QColor paletteLemon();
    static QColor paletteLemonLight();
    static QColor paletteRose();
    static QColor paletteRoseLight();
    static QColor paletteGreen();

    // The platform's standard colours, one value each wherever they are drawn.
    static QColor blue();
    static QColor green();
    static QColor yellow();
    static QColor red();
    static QColor black();
    static QColor gray();
    // The darker gray of the platform's named colours (a third of white).
    static QColor darkGray();
};

// The app colour (18, 26, 140): window tint, buttons, splash, swipe actions.
QColor appBlueColor();
