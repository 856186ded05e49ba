#include "TabFiveCoordinator.h"

void TabFiveCoordinator::start()
{
    // A placeholder root until the help-video list is there.
    PlaceholderTabCoordinator::start();
}
