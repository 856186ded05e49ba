/*
 * Closes one screen and, in that dismissal's completion, presents the next from the key window's
 * root, or deletes it when there is no root.
 */
#include "DismissAndPresent.h"

#include "AppWindow.h"
#include "ViewController.h"

#include <QPointer>

void dismissAndPresent(ViewController *screen, ViewController *next)
{
    // Guarded: if next is destroyed before the dismissal ends, nothing is presented or deleted.
    QPointer<ViewController> shown = next;
    screen->dismiss([shown] {
        if (!shown)
            return;
        AppWindow *window = AppWindow::keyWindow();
        if (ViewController *root = window ? window->rootViewController() : nullptr)
            root->present(shown);
        else
            delete shown.data();
    });
}
