/*
 * Builds and places the in-view bar and the one-value form for bar-over-form screens. The bar is
 * parented to the screen, so the screen owns it. The bar's top and height, like the form's insets,
 * come from the shared nav-bar constants.
 */
#include "NameFormScreen.h"

#include "Constants.h"
#include "CustomNavigationBar.h"
#include "PeloraTemplateNameForm.h"
#include "UiAppearance.h"
#include "ViewController.h"

#include <QPushButton>

CustomNavigationBar *NameFormScreen::makeBar(QWidget *screen, const QString &title, std::function<void()> back)
{
    auto *bar = new CustomNavigationBar(screen);
    bar->setTitleText(title);
    bar->rightButton()->hide();
    bar->backAction = std::move(back);
    return bar;
}

void NameFormScreen::showBar(CustomNavigationBar *bar)
{
    UiAppearance::fillBackground(bar, Qt::white);
    bar->show();
}

void NameFormScreen::placeBar(CustomNavigationBar *bar, int width)
{
    if (bar)
        bar->setGeometry(0, static_cast<int>(Constants::NavBar::topOffset()), width,
                         static_cast<int>(Constants::NavBar::height()));
}

void NameFormScreen::pinForm(ViewController *screen, PeloraTemplateNameForm *form)
{
    // The form is told its screen, then pinned with the same padding on both sides and none at the
    // bottom.
    form->parentViewController = screen;
    const int inset = static_cast<int>(Constants::NavBar::horizontalPadding());
    screen->pinToContent(form, QMargins(inset, static_cast<int>(Constants::NavBar::contentTopOffset()), inset, 0));
    form->show();
}
