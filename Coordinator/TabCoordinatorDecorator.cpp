/*
 * Builds the tab bar controller when constructed, and start installs it as the window's visible
 * root.
 */
#include "TabCoordinatorDecorator.h"

#include "AppWindow.h"
#include "TabBarController.h"

TabCoordinatorDecorator::TabCoordinatorDecorator(AppWindow *window)
    : m_window(window), m_tabBarController(new TabBarController)
{
}

TabCoordinatorDecorator::~TabCoordinatorDecorator() = default;

TabBarController *TabCoordinatorDecorator::tabBarController() const
{
    return m_tabBarController.get();
}

void TabCoordinatorDecorator::start()
{
    // The window is held in a QPointer, so a deleted window reads as null here and start does
    // nothing.
    if (m_window) {
        m_window->setRootViewController(m_tabBarController.get());
        m_window->makeKeyAndVisible();
    }
}
