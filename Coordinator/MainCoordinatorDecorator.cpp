#include "MainCoordinatorDecorator.h"

#include "NavigationController.h"

#include <algorithm>

MainCoordinatorDecorator::MainCoordinatorDecorator() : m_navigationController(new NavigationController) {}

MainCoordinatorDecorator::~MainCoordinatorDecorator()
{
    // Children that outlive the tab must not reach back into it.
    for (const auto &child : m_children)
        if (child->parentCoordinator() == this)
            child->setParentCoordinator(nullptr);
}

NavigationController *MainCoordinatorDecorator::navigationController() const
{
    return m_navigationController.get();
}

void MainCoordinatorDecorator::addChildCoordinator(const std::shared_ptr<CoordinatorClient> &child)
{
    if (child && std::find(m_children.begin(), m_children.end(), child) == m_children.end()) {
        m_children.push_back(child);
        child->setParentCoordinator(this);
    }
}

void MainCoordinatorDecorator::removeChildCoordinator(const std::shared_ptr<CoordinatorClient> &child)
{
    if (!child)
        return;
    // Held here for the rest of the call: the last hold may be ours.
    const std::shared_ptr<CoordinatorClient> keep = child;
    if (std::erase(m_children, child) > 0 && keep->parentCoordinator() == this)
        keep->setParentCoordinator(nullptr);
}
