/*
 * Draws one theme swatch: a gray shadow, then the theme's gradient over a square inset by the
 * shadow's radius, with the size hint leaving room for the shadow's spread and offset.
 */
#include "ThemeSwatchLabel.h"

#include "GrayShadow.h"

#include <QLinearGradient>
#include <QPainter>

ThemeSwatchLabel::ThemeSwatchLabel(ThemeType type, QWidget *parent) : QWidget(parent), m_type(type)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QRect ThemeSwatchLabel::tileRect() const
{
    // 20 + 2 × 16 gives a square 52 points on a side.
    const int side = contentSide + 2 * padding;
    // Room for the shadow around the square: a widget cannot paint outside itself.
    return QRect(GrayShadow::radius, GrayShadow::radius, side, side);
}

QSize ThemeSwatchLabel::sizeHint() const
{
    const QRect tile = tileRect();
    // With radius 3 and offset (1, 3) the tile spans 3 to 54, giving 54 + 1 + 1 + 3 = 59 wide and
    // 54 + 1 + 3 + 3 = 61 high.
    return QSize(tile.right() + 1 + GrayShadow::offset().x() + GrayShadow::radius,
                 tile.bottom() + 1 + GrayShadow::offset().y() + GrayShadow::radius);
}

void ThemeSwatchLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect tile = tileRect();
    const Themeable colours = theme();
    GrayShadow::paint(p, tile);
    // The extra pixel puts the end colour at the far edge of the last pixel rather than at its
    // top-left.
    QLinearGradient fill(tile.topLeft(), tile.bottomRight() + QPoint(1, 1));
    fill.setColorAt(0, colours.gradientStart);
    fill.setColorAt(1, colours.gradientEnd);
    p.fillRect(tile, fill); // square corners
}
