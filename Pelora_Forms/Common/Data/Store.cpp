/*
 * Keeps the current state and the subscription entries. Dispatch runs the reducer, then notifies a
 * snapshot of the entries, checking each one against its subscriber's lifetime token just before
 * the call.
 */
#include "Store.h"

#include <algorithm>

Store::Store(Reducer reducer, std::shared_ptr<const ReduxState> state)
    : m_reducer(std::move(reducer)), m_state(std::move(state))
{
}

std::vector<StoreSubscriber *> Store::subscribers() const
{
    std::vector<StoreSubscriber *> out;
    for (const Entry &entry : m_entries)
        if (!entry.alive.expired())
            out.push_back(entry.subscriber);
    return out;
}

void Store::dispatch(const Action &action)
{
    if (!m_reducer)
        return;
    // The result replaces the state even when it is null; no subscriber is then called.
    m_state = m_reducer(action, m_state);
    dropDestroyed();
    // A copy: a subscriber that subscribes or unsubscribes inside newState changes m_entries, not
    // the loop being run.
    const std::vector<Entry> entries = m_entries;
    for (const Entry &entry : entries) {
        // Checked per entry: an earlier subscriber may have destroyed a later one.
        const auto alive = entry.alive.lock();
        // Read again for each entry: if a subscriber dispatches or calls setState from newState,
        // the later entries of this loop get that newer state.
        const std::shared_ptr<const ReduxState> state = m_state;
        if (alive && state)
            entry.subscriber->newState(*state);
    }
}

void Store::subscribe(StoreSubscriber *subscriber)
{
    if (!subscriber)
        return;
    dropDestroyed();
    // The token is taken now; once the subscriber is destroyed, its entry is skipped and later
    // dropped.
    m_entries.push_back(Entry{subscriber, subscriber->lifetimeToken()});
}

void Store::unsubscribe(const StoreSubscriber *subscriber)
{
    std::erase_if(m_entries, [subscriber](const Entry &entry) { return entry.subscriber == subscriber; });
    dropDestroyed();
}

void Store::dropDestroyed()
{
    std::erase_if(m_entries, [](const Entry &entry) { return entry.alive.expired(); });
}
