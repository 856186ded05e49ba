/*
 * Interface for the app-level coordinator that owns a shared TabCoordinatorDecorator and builds
 * the tabs on it through startDecorator, start and setUpTabs.
 */
#pragma once

#include "TabCoordinatorDecorator.h"

#include <memory>

// The app's tab coordinator: builds the tabs on the decorator.
class TabCoordinateClient {
public:
    TabCoordinateClient() = default;
    virtual ~TabCoordinateClient() = default;

    std::shared_ptr<TabCoordinatorDecorator> coordinator() const { return m_coordinator; }
    // The pointer is taken by value and moved in, so passing a temporary costs no extra reference
    // count.
    void setCoordinator(std::shared_ptr<TabCoordinatorDecorator> coordinator) { m_coordinator = std::move(coordinator); }

    virtual void startDecorator() = 0;
    virtual void start() = 0;
    virtual void setUpTabs() = 0;

private:
    std::shared_ptr<TabCoordinatorDecorator> m_coordinator;
};
