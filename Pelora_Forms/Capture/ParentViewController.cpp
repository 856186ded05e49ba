/*
 * Walks the parent chain above view and returns the first ViewController met. A null view, or no
 * match, gives null.
 */
#include "ParentViewController.h"

#include "ViewController.h"

ViewController *parentViewController(const QWidget *view)
{
    for (QWidget *w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *screen = qobject_cast<ViewController *>(w))
            return screen;
    }
    return nullptr;
}
