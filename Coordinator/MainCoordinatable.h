#pragma once

#include "CoordinatorClient.h"

#include <memory>

// Keeps the child coordinators of the screens that are open.
class MainCoordinatable {
public:
    virtual ~MainCoordinatable() = default;
    virtual void addChildCoordinator(const std::shared_ptr<CoordinatorClient> &child) = 0;
    // Ignores none and a child it does not hold.
    virtual void removeChildCoordinator(const std::shared_ptr<CoordinatorClient> &child) = 0;
};
