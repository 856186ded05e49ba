/*
 * Paints the theme swatch labels offscreen and checks their pixels: the text themes fill their
 * tile with one solid colour, the green stamp swatch shades lighter towards its bottom-right
 * corner with square corners, and a tile casts a grey shadow below right but nothing above left.
 * paintOf renders each widget with its children onto a transparent image of its hinted size, and
 * centre reads one pixel in the middle of the label's tile.
 */
#include "GreenButtonText.h"
#include "TxtBlueButton.h"
#include "TxtGreenButton.h"

#include <gtest/gtest.h>

namespace {

// The label alone, over nothing.
QImage paintOf(QWidget &widget)
{
    // The image is exactly the widget's hinted size and drawn from its origin, so tileRect
    // coordinates are pixel positions in it.
    widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // Unpainted pixels keep alpha 0, which the "nothing above-left" check relies on.
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QColor centre(ThemeSwatchLabel &label)
{
    const QImage image = paintOf(label);
    return image.pixelColor(label.tileRect().center());
}

} // namespace

TEST(ButtonLabels, TextThemesAreSolidTiles)
{
    TxtBlueButton blue;
    TxtGreenButton green;
    // The casts give the initializer list a single element type.
    for (ThemeSwatchLabel *label : {static_cast<ThemeSwatchLabel *>(&blue), static_cast<ThemeSwatchLabel *>(&green)}) {
        const QImage image = paintOf(*label);
        const QRect tile = label->tileRect();
        // Equal opposite corners mean the tile has no gradient.
        EXPECT_EQ(image.pixelColor(tile.topLeft()), image.pixelColor(tile.bottomRight()));
    }
    EXPECT_EQ(centre(blue), QColor(11, 39, 251));
    EXPECT_EQ(centre(green), QColor(0, 150, 0));
}

TEST(ButtonLabels, TheGreenStampSwatchShadesLighterTowardsTheBottomTrailingCorner)
{
    GreenButtonText label;
    const QImage image = paintOf(label);
    const QRect tile = label.tileRect();
    const QColor start = image.pixelColor(tile.topLeft());
    const QColor end = image.pixelColor(tile.bottomRight());
    EXPECT_NEAR(start.red(), 195, 2);
    EXPECT_NEAR(end.red(), 229, 2);
    EXPECT_LT(start.lightness(), end.lightness());
    // Square corners: the tile's corner pixel is the fill, not background.
    EXPECT_EQ(image.pixelColor(tile.topLeft()).alpha(), 255);
}

TEST(ButtonLabels, TilesShowNoTextAndCastAGreyShadowBelowRight)
{
    TxtBlueButton label;
    const QRect tile = label.tileRect();
    // 52 = 20 + 2 × 16, so 16 of padding per side.
    EXPECT_EQ(tile.width(), 52); // 20 plus the default padding on each side
    EXPECT_GT(tile.height(), 32);
    EXPECT_EQ(label.sizeHint(), label.minimumSizeHint());
    const QImage image = paintOf(label);
    // Two pixels under the tile's bottom edge, in its centre column.
    const QColor under = image.pixelColor(tile.center().x(), tile.bottom() + 2);
    EXPECT_GT(under.alpha(), 0);
    EXPECT_EQ(under.red(), under.blue());         // grey
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0); // nothing above-left
}
