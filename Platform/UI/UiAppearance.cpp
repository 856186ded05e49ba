/*
 * Keeps the app's fixed colours, tint, tab font and localizer in function-local statics and
 * applies them. install() switches to the Fusion style, builds lightPalette() from the colour
 * getters, sets it on the application and on tooltips, then installs keyboard navigation. The
 * installed flag records that install() has run, so setTintColor() reapplies the palette only
 * after the first install. install() skips setPalette when the application palette already equals
 * the built one.
 */
#include "UiAppearance.h"

#include "KeyboardNavigation.h"

#include <QWidget>

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>

namespace {
// The default tint, returned by reference so setTintColor() can assign it.
QColor &tint()
{
    static QColor c(0, 122, 255);
    return c;
}
// Built once, on first use, with a 10-point size.
QFont &tabFont()
{
    static QFont f = [] {
        QFont font;
        font.setPointSizeF(10);
        return font;
    }();
    return f;
}
UiAppearance::TextLocalizer &localizer()
{
    static UiAppearance::TextLocalizer l;
    return l;
}
// Set by the first install() that finds a QApplication; setTintColor() reads it.
bool installed = false;
} // namespace

QPalette UiAppearance::lightPalette()
{
    const QColor white = backgroundColor();
    const QColor black = textColor();
    QPalette p;
    // The same roles are set in all three groups; only the Disabled group differs, in its text
    // colours and its Highlight.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        // Disabled window, base and button texts use the secondary grey.
        const QColor text = disabled ? secondaryTextColor() : black;
        p.setColor(group, QPalette::Window, white);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, white);
        p.setColor(group, QPalette::AlternateBase, QColor(242, 242, 247));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, placeholderTextColor());
        p.setColor(group, QPalette::Button, barBackgroundColor());
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, white);
        p.setColor(group, QPalette::ToolTipBase, white);
        p.setColor(group, QPalette::ToolTipText, black);
        // A disabled selection shows grey rather than the tint.
        p.setColor(group, QPalette::Highlight, disabled ? QColor(200, 200, 200) : tintColor());
        p.setColor(group, QPalette::HighlightedText, white);
        p.setColor(group, QPalette::Link, tintColor());
        p.setColor(group, QPalette::LinkVisited, tintColor().darker(120));
        p.setColor(group, QPalette::Light, white);
        p.setColor(group, QPalette::Midlight, QColor(235, 235, 235));
        p.setColor(group, QPalette::Mid, QColor(200, 200, 200));
        p.setColor(group, QPalette::Dark, QColor(160, 160, 160));
        p.setColor(group, QPalette::Shadow, QColor(100, 100, 100));
    }
    return p;
}

void UiAppearance::install()
{
    // Returns without changes when the application object is not a QApplication, and installed
    // then stays false.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // Desktop styles may draw from the desktop's colours instead of the
    // palette; Fusion draws from the palette only.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        // If the Fusion style cannot be created, the current style stays.
        if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            QApplication::setStyle(fusion);
    }
    // Every role of every group is set, so none is filled in from the
    // desktop theme, also when the theme changes while the app runs.
    const QPalette palette = lightPalette();
    // On the first call the palette is always set; on later calls only when the application
    // palette differs from the built one.
    if (!installed || !(QApplication::palette() == palette)) {
        QApplication::setPalette(palette);
        QToolTip::setPalette(palette);
    }
    installed = true;
    KeyboardNavigation::install();
}

QColor UiAppearance::tintColor()
{
    return tint();
}

void UiAppearance::setTintColor(const QColor &color)
{
    tint() = color;
    // Rerunning install() puts the new tint into Highlight, Link and LinkVisited of the
    // application palette.
    if (installed)
        install();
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
    return QColor(142, 142, 147);
}

void UiAppearance::fillBackground(QWidget *widget, const QColor &color)
{
    // Without auto-fill the Window colour would not be painted behind the children.
    widget->setAutoFillBackground(true);
    // Starts from the widget's current palette, so only the Window role changes.
    QPalette look = widget->palette();
    look.setColor(QPalette::Window, color);
    widget->setPalette(look);
}

QColor UiAppearance::backgroundColor()
{
    return Qt::white;
}

QColor UiAppearance::barBackgroundColor()
{
    return QColor(248, 248, 248);
}

QColor UiAppearance::textColor()
{
    return Qt::black;
}

QColor UiAppearance::secondaryTextColor()
{
    return QColor(142, 142, 147);
}

QColor UiAppearance::placeholderTextColor()
{
    // Lighter than text, yet readable: 5.5:1 on white, 4.7:1 on the grey of
    // a search field.
    return QColor(105, 105, 105);
}

QColor UiAppearance::separatorColor()
{
    return QColor(208, 208, 208);
}

QColor UiAppearance::destructiveColor()
{
    return QColor(255, 59, 48);
}

void UiAppearance::setTextLocalizer(TextLocalizer l)
{
    localizer() = std::move(l);
}

QString UiAppearance::localized(const QString &key)
{
    // With no localizer set, the empty std::function is false and the key itself is returned.
    return localizer() ? localizer()(key) : key;
}
