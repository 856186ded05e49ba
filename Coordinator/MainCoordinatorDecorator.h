#pragma once

#include "MainCoordinatable.h"
#include "ScreenHandle.h"

#include <memory>
#include <vector>

class NavigationController;

// One tab's navigation: its navigation controller (the same object at every
// read) and the child coordinators of the screens open on it. A child whose
// screen is popped or dismissed leaves by itself (ViewCoordinator), also
// when the screen does not report its closing; removing it again is
// harmless.
class MainCoordinatorDecorator : public MainCoordinatable {
public:
    MainCoordinatorDecorator();
    ~MainCoordinatorDecorator() override;

    NavigationController *navigationController() const;

    void addChildCoordinator(const std::shared_ptr<CoordinatorClient> &child) override;
    void removeChildCoordinator(const std::shared_ptr<CoordinatorClient> &child) override;
    const std::vector<std::shared_ptr<CoordinatorClient>> &childCoordinators() const { return m_children; }

private:
    ScreenHandle<NavigationController> m_navigationController;
    std::vector<std::shared_ptr<CoordinatorClient>> m_children;
};
