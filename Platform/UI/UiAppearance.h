#pragma once

#include <QColor>
#include <QFont>

// App-wide look the platform widgets read: the window tint (bar buttons,
// selected tab) and the tab bar's title font.
class UiAppearance {
public:
    static QColor tintColor();
    static void setTintColor(const QColor &color);
    static QFont tabBarTitleFont();
    static void setTabBarTitleFont(const QFont &font);
    static QColor unselectedTabColor();
};
