#include "TabThreeCoordinator.h"

void TabThreeCoordinator::start()
{
    // A placeholder root until the PDF dashboard is there.
    PlaceholderTabCoordinator::start();
}
