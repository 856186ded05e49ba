#include "ThemeSwatchLabel.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr int padding = 16;
constexpr int contentWidth = 20;
// The shadow: radius 3, offset (1, 3); a widget cannot paint outside itself,
// so the swatch keeps room for it to the right and below the tile.
constexpr int shadowRadius = 3;
constexpr int shadowDx = 1;
constexpr int shadowDy = 3;

int emptyLineHeight()
{
    QFont body;
    body.setPixelSize(17);
    return QFontMetrics(body).height();
}

} // namespace

ThemeSwatchLabel::ThemeSwatchLabel(const Themeable &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QRect ThemeSwatchLabel::tileRect() const
{
    return QRect(shadowRadius, shadowRadius, contentWidth + 2 * padding, emptyLineHeight() + 2 * padding);
}

QSize ThemeSwatchLabel::sizeHint() const
{
    const QRect tile = tileRect();
    return QSize(tile.right() + 1 + shadowDx + shadowRadius, tile.bottom() + 1 + shadowDy + shadowRadius);
}

void ThemeSwatchLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect tile = tileRect();
    // Grey shadow: layered rectangles, darkest under the tile, fading out.
    p.setPen(Qt::NoPen);
    for (int spread = shadowRadius; spread >= 0; --spread) {
        p.setBrush(QColor(128, 128, 128, 40));
        p.drawRect(tile.translated(shadowDx, shadowDy).adjusted(-spread, -spread, spread, spread));
    }
    QLinearGradient fill(tile.topLeft(), tile.bottomRight() + QPoint(1, 1));
    fill.setColorAt(0, m_theme.gradientStart);
    fill.setColorAt(1, m_theme.gradientEnd);
    p.fillRect(tile, fill); // square corners
}
