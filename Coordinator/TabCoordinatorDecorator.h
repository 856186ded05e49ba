#pragma once

#include "AppWindow.h"
#include "MainCoordinateClient.h"
#include "ScreenHandle.h"

#include <memory>
#include <vector>

class TabBarController;

// The tab bar of the window: the tab coordinators in tab order and the tab
// bar controller whose screens they provide.
class TabCoordinatorDecorator {
public:
    explicit TabCoordinatorDecorator(AppWindow *window);
    ~TabCoordinatorDecorator();

    std::vector<std::shared_ptr<MainCoordinateClient>> children;
    TabBarController *tabBarController() const;
    AppWindow *window() const { return m_window; }

    // Makes the tab bar controller the window's visible root.
    void start();

private:
    QPointer<AppWindow> m_window;
    ScreenHandle<TabBarController> m_tabBarController;
};
