/*
 * Tests ColorImage::make, which gives an optional image filled with a single colour, and also the
 * painting of PeloraButton. paintOf renders only what the button itself paints onto a transparent
 * image, and the tests read single pixels from it.
 */
#include "ColorImage.h"
#include "PeloraButton.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>

namespace {

// The button alone, over nothing: what it paints and what it leaves clear.
QImage paintOf(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Passing only DrawChildren leaves out DrawWindowBackground, so no palette background is
    // filled in first and unpainted pixels keep alpha 0.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(ColorImage, FillsTheWholePictureWithTheColour)
{
    const std::optional<QImage> one = ColorImage::make(QColor(18, 26, 140));
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->deviceIndependentSize(), QSizeF(1, 1));
    EXPECT_EQ(one->pixelColor(0, 0), QColor(18, 26, 140));

    const std::optional<QImage> wide = ColorImage::make(QColor(0, 150, 0, 128), QSizeF(20, 4));
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(wide->deviceIndependentSize(), QSizeF(20, 4));
    const QColor corner = wide->pixelColor(wide->width() - 1, wide->height() - 1);
    EXPECT_EQ(corner.alpha(), 128);
    // Green 150 at alpha 128 is stored premultiplied as about 75, and reading it back divides
    // again, so rounding can be off by one.
    EXPECT_NEAR(corner.green(), 150, 1); // stored premultiplied
}

TEST(ColorImage, AnEmptyOrAbsurdSizeGivesNothing)
{
    EXPECT_FALSE(ColorImage::make(Qt::red, QSizeF(0, 1)).has_value());
    EXPECT_FALSE(ColorImage::make(Qt::red, QSizeF(-1, 1)).has_value());
    EXPECT_FALSE(ColorImage::make(Qt::red, QSizeF(1e9, 1e9)).has_value());
    EXPECT_FALSE(ColorImage::make(Qt::red, QSizeF(qQNaN(), 1)).has_value());
}

TEST(FilledButtonLook, CornersAreRoundUntilTheRadiusIsZeroAndTheIconSitsBeforeTheTitle)
{
    PeloraButton button;
    button.resize(200, 44);
    QImage rounded = paintOf(button);
    // With the default radius, the top-left pixel lies outside the rounded shape.
    EXPECT_EQ(rounded.pixelColor(0, 0).alpha(), 0); // clipped corner
    EXPECT_EQ(rounded.pixelColor(100, 2), button.backgroundColor());

    button.setCornerRadiusValue(0);
    QImage square = paintOf(button);
    EXPECT_EQ(square.pixelColor(0, 0), button.backgroundColor());

    // An owner's picture (the form screen's "pdf") goes left of the title.
    QPixmap red(16, 16);
    red.fill(Qt::red);
    button.setIcon(QIcon(red));
    button.setIconSize(QSize(16, 16));
    const QImage withIcon = paintOf(button);
    int firstRed = -1;
    // Scans the middle row, y 22 of 44, from the left for the first red pixel; a result below x
    // 100 lies in the left half of the 200-wide button.
    for (int x = 0; x < withIcon.width() && firstRed < 0; ++x) {
        if (withIcon.pixelColor(x, 22) == QColor(Qt::red))
            firstRed = x;
    }
    ASSERT_GE(firstRed, 0);
    EXPECT_LT(firstRed, 100);
    EXPECT_GT(button.sizeHint().width(), PeloraButton().sizeHint().width());
}
