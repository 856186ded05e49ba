/*
 * Returns the root view controller of the view's own app window, falling back to the key window.
 */
#include "WindowRootViewController.h"

#include "AppWindow.h"
#include "ViewController.h"

ViewController *windowRootViewController(const QWidget *view)
{
    auto *window = view ? qobject_cast<AppWindow *>(view->window()) : nullptr;
    if (!window)
        window = AppWindow::keyWindow();
    return window ? window->rootViewController() : nullptr;
}
