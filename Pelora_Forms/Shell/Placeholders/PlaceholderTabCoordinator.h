#pragma once

#include "MainCoordinateClient.h"
#include "ViewCoordinator.h"

#include <memory>

// Runs a tab made of two placeholder screens: Root as the tab's root, whose
// "Push" pushes Pushed; Pushed reports its closing when it is popped, and
// its child coordinator is then removed. Stands in for a tab whose real
// screens are not there yet.
template <typename Root, typename Pushed>
class PlaceholderTabCoordinator : public MainCoordinateClient,
                                  public Root::CoordinatorDelegateType,
                                  public Pushed::CoordinatorDelegateType {
public:
    void start() override
    {
        auto child = ViewCoordinator<Root>::make(coordinator()->navigationController(), shared_from_this(),
                                                 PresentationStyle::CurrentContext);
        child->startAsRoot();
        coordinator()->addChildCoordinator(child);
    }

    void pushTapped(const std::shared_ptr<CoordinatorClient> &) override
    {
        auto child = ViewCoordinator<Pushed>::make(coordinator()->navigationController(), shared_from_this(),
                                                   PresentationStyle::CurrentContext);
        child->push();
        coordinator()->addChildCoordinator(child);
    }

    void screenClosed(const std::shared_ptr<CoordinatorClient> &child) override
    {
        coordinator()->removeChildCoordinator(child);
    }
};
