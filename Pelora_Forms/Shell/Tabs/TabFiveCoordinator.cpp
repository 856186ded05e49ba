#include "TabFiveCoordinator.h"

#include "DemoViewController.h"
#include "ViewCoordinator.h"

void TabFiveCoordinator::start()
{
    if (!coordinator())
        return;
    // The screen reports nothing to its tab, so it is given no delegate.
    auto child = ViewCoordinator<DemoViewController>::make(coordinator()->navigationController(), nullptr,
                                                           PresentationStyle::CurrentContext);
    child->startAsRoot();
    coordinator()->addChildCoordinator(child);
}
