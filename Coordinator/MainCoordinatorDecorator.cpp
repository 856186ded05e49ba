#include "MainCoordinatorDecorator.h"

#include "NavigationController.h"

#include <algorithm>

MainCoordinatorDecorator::MainCoordinatorDecorator() : m_navigationController(new NavigationController) {}

MainCoordinatorDecorator::~MainCoordinatorDecorator() = default;

NavigationController *MainCoordinatorDecorator::navigationController() const
{
    return m_navigationController.get();
}

void MainCoordinatorDecorator::addChildCoordinator(const std::shared_ptr<CoordinatorClient> &child)
{
    if (child && std::find(m_children.begin(), m_children.end(), child) == m_children.end())
        m_children.push_back(child);
}

void MainCoordinatorDecorator::removeChildCoordinator(const std::shared_ptr<CoordinatorClient> &child)
{
    if (!child)
        return;
    std::erase(m_children, child);
}
