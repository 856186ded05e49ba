#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <functional>

// The app's one look, whatever the desktop's theme: white surfaces, black
// text, the tint for what can be pressed. install() pins it for every widget
// of the application (the window does it when it is made); widgets that
// paint a colour of their own read it from here.
class QWidget;

class UiAppearance {
public:
    // Pins the light look: a fixed palette in every colour group and a style
    // that follows it, so a dark desktop theme changes nothing in the app.
    // Safe to call again (after the tint changed, or to undo a palette set
    // by someone else).
    static void install();
    // The palette install() pins.
    static QPalette lightPalette();

    static QColor tintColor();
    // Also updates the pinned palette's selection and link colours.
    static void setTintColor(const QColor &color);
    static QFont tabBarTitleFont();
    static void setTabBarTitleFont(const QFont &font);
    static QColor unselectedTabColor();

    static QColor backgroundColor();    // screens, cards
    static QColor barBackgroundColor(); // navigation and tab bars
    static QColor textColor();
    static QColor secondaryTextColor(); // disabled and secondary texts
    static QColor placeholderTextColor(); // what an empty field shows, at least 4.5:1 on white
    static QColor separatorColor();
    static QColor destructiveColor();

    // Has the widget paint its whole area in `color` (its palette's window
    // colour) before its children.
    static void fillBackground(QWidget *widget, const QColor &color);

    // The platform widgets' own texts ("Back") go through this, so the app's
    // strings table translates them. Without one they show the key itself.
    using TextLocalizer = std::function<QString(const QString &key)>;
    static void setTextLocalizer(TextLocalizer localizer);
    static QString localized(const QString &key);
};
