#pragma once

#include "CoordinatorClient.h"

#include <memory>

// Adopted by every screen a ViewCoordinator makes. Delegate is the screen's
// own coordinator-delegate interface; both references are weak: the
// coordinator tree owns the screens, never the other way round.
template <typename Delegate>
class CoordinateableView {
public:
    using CoordinatorDelegateType = Delegate;
    virtual ~CoordinateableView() = default;

    std::shared_ptr<CoordinatorClient> coordinator() const { return m_coordinator.lock(); }
    void setCoordinator(const std::shared_ptr<CoordinatorClient> &coordinator) { m_coordinator = coordinator; }

    std::shared_ptr<Delegate> coordinatorDelegate() const { return m_delegate.lock(); }
    void setCoordinatorDelegate(const std::shared_ptr<Delegate> &delegate) { m_delegate = delegate; }

private:
    std::weak_ptr<CoordinatorClient> m_coordinator;
    std::weak_ptr<Delegate> m_delegate;
};
