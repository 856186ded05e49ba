#include "TabTwoCoordinator.h"

void TabTwoCoordinator::start()
{
    // A placeholder root until the template list is there.
    PlaceholderTabCoordinator::start();
}
