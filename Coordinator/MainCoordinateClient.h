#pragma once

#include "MainCoordinatorDecorator.h"

#include <memory>

// A tab's coordinator: it owns the tab's decorator and opens the tab's
// screens. Screens report to it through their delegate interfaces.
class MainCoordinateClient : public std::enable_shared_from_this<MainCoordinateClient> {
public:
    MainCoordinateClient() = default;
    virtual ~MainCoordinateClient() = default;

    std::shared_ptr<MainCoordinatorDecorator> coordinator() const { return m_coordinator; }
    void setCoordinator(std::shared_ptr<MainCoordinatorDecorator> coordinator) { m_coordinator = std::move(coordinator); }

    virtual void start() = 0;

private:
    std::shared_ptr<MainCoordinatorDecorator> m_coordinator;
};
