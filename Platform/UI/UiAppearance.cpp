#include "UiAppearance.h"

namespace {
QColor &tint()
{
    static QColor c(0, 122, 255);
    return c;
}
QFont &tabFont()
{
    static QFont f = [] {
        QFont font;
        font.setPointSizeF(10);
        return font;
    }();
    return f;
}
} // namespace

QColor UiAppearance::tintColor()
{
    return tint();
}

void UiAppearance::setTintColor(const QColor &color)
{
    tint() = color;
}

QFont UiAppearance::tabBarTitleFont()
{
    return tabFont();
}

void UiAppearance::setTabBarTitleFont(const QFont &font)
{
    tabFont() = font;
}

QColor UiAppearance::unselectedTabColor()
{
    return QColor(153, 153, 153);
}
