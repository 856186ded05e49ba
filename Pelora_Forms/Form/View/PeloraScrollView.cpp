/*
 * Sets up a white, frameless scroll area that fits its content to its width and scrolls only
 * vertically.
 */
#include "PeloraScrollView.h"

PeloraScrollView::PeloraScrollView(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    setBackgroundRole(QPalette::Base);
    QPalette white = palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

PeloraScrollView *PeloraScrollView::enclosing(const QWidget *view)
{
    // Starts at the parent, so a scroll view passed in gives the one around it, not itself.
    for (QWidget *w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<PeloraScrollView *>(w))
            return scroll;
    }
    return nullptr;
}
