#pragma once

#include "Action.h"
#include "ReduxState.h"
#include "StoreSubscriber.h"

#include <functional>
#include <memory>
#include <vector>

// A one-way store: one reducer, one current state and an ordered list of
// subscribers. Main thread only; a dispatch is synchronous.
class Store {
public:
    using Reducer =
        std::function<std::shared_ptr<const ReduxState>(const Action &, const std::shared_ptr<const ReduxState> &)>;

    explicit Store(Reducer reducer, std::shared_ptr<const ReduxState> state = {});
    virtual ~Store() = default;
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    Reducer reducer() const { return m_reducer; }
    void setReducer(Reducer reducer) { m_reducer = std::move(reducer); }
    std::shared_ptr<const ReduxState> state() const { return m_state; }
    void setState(std::shared_ptr<const ReduxState> state) { m_state = std::move(state); }
    // One entry per subscription, in subscription order; destroyed
    // subscribers are left out.
    std::vector<StoreSubscriber *> subscribers() const;

    // Replaces the state with the reducer's result, then notifies each entry
    // of the subscriber list as it stood before the first notification.
    // Subscriptions and removals made meanwhile count from the next dispatch.
    virtual void dispatch(const Action &action);
    // Appends an entry; an object subscribed twice is notified twice.
    virtual void subscribe(StoreSubscriber *subscriber);
    // Removes every entry of that object; the others keep their order.
    virtual void unsubscribe(const StoreSubscriber *subscriber);

private:
    struct Entry {
        StoreSubscriber *subscriber;
        std::weak_ptr<const void> alive;
    };
    void dropDestroyed();

    Reducer m_reducer;
    std::shared_ptr<const ReduxState> m_state;
    std::vector<Entry> m_entries;
};
