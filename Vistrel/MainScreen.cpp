/*
 * Gives a view's screen as its window's size placed at the origin, or an empty rect for no view.
 */
#include "MainScreen.h"

#include <QWidget>

namespace Vistrel {

QRect MainScreen::bounds(const QWidget *view)
{
    if (!view)
        return {};
    return QRect(QPoint(0, 0), view->window()->size());
}

} // namespace Vistrel
