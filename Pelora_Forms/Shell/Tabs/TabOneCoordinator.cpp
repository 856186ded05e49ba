#include "TabOneCoordinator.h"

void TabOneCoordinator::start()
{
    // A placeholder root until the forms dashboard is there.
    PlaceholderTabCoordinator::start();
}
