#pragma once

#include "ContextualAction.h"

#include <QList>

namespace Tavrix {

// The trailing actions a row offers, the first outermost at the trailing
// edge. With performsFirstActionWithFullSwipe off, swiping all the way
// across only opens the actions.
struct SwipeActionsConfiguration {
    QList<ContextualAction> actions;
    bool performsFirstActionWithFullSwipe = true;
};

} // namespace Tavrix
