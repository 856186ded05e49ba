#pragma once

#include <QString>

#include <functional>

class CustomNavigationBar;
class PeloraTemplateNameForm;
class QWidget;
class ViewController;

// What the screens made of an in-view bar over a one-value form share (the
// template picker and the name dialogs): the bar on white across the top
// with only its back button, and the form pinned under it between the side
// paddings.
class NameFormScreen {
public:
    NameFormScreen() = delete;

    // The bar of screen: title, and the back button running back.
    static CustomNavigationBar *makeBar(QWidget *screen, const QString &title, std::function<void()> back);
    // Shows the bar on white.
    static void showBar(CustomNavigationBar *bar);
    // Puts the bar, when there is one, across the top of a screen this wide.
    static void placeBar(CustomNavigationBar *bar, int width);
    // Pins the form under the bar and shows it.
    static void pinForm(ViewController *screen, PeloraTemplateNameForm *form);
};
