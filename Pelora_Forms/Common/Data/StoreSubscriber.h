#pragma once

#include "ReduxState.h"

#include <memory>

// An object told about every new state of the stores it subscribed to.
//
// Stores don't own their subscribers (screens are owned by their
// containers); each subscription keeps the subscriber's lifetime token
// instead. The token lapses as soon as the subscriber is destroyed, so a
// store never calls a destroyed subscriber, also when the subscriber forgot
// to unsubscribe or was destroyed by an earlier subscriber of the same
// dispatch.
class StoreSubscriber {
public:
    virtual ~StoreSubscriber() = default;
    StoreSubscriber(const StoreSubscriber &) = delete;
    StoreSubscriber &operator=(const StoreSubscriber &) = delete;

    virtual void newState(const ReduxState &state) = 0;

    std::weak_ptr<const void> lifetimeToken() const { return m_alive; }

protected:
    StoreSubscriber() = default;

private:
    std::shared_ptr<const char> m_alive = std::make_shared<const char>('\0');
};
