#include "TabFourCoordinator.h"

void TabFourCoordinator::start()
{
    // A placeholder root until the settings menu is there.
    PlaceholderTabCoordinator::start();
}
