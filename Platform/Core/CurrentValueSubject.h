#pragma once

#include "Cancellable.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Holds one current value and hands every new value to its subscribers,
// synchronously, on the sending thread, in subscription order. A subscriber
// gets the current value during the subscribe call. Subscribers may cancel or
// subscribe while a value is being delivered; a cancelled subscriber is never
// called again, even later in the same delivery.
//
// Subjects that start with "no value" are CurrentValueSubject<std::optional<X>>.
template <typename T>
class CurrentValueSubject {
public:
    using Receiver = std::function<void(const T &)>;

    explicit CurrentValueSubject(T initial = T{}) : m_state(std::make_shared<State>(std::move(initial))) {}
    CurrentValueSubject(const CurrentValueSubject &) = delete;
    CurrentValueSubject &operator=(const CurrentValueSubject &) = delete;

    T value() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->value;
    }

    void send(T value)
    {
        std::vector<std::shared_ptr<Entry>> snapshot;
        {
            std::lock_guard lock(m_state->mutex);
            m_state->value = value;
            snapshot = m_state->entries;
        }
        for (const auto &entry : snapshot) {
            if (entry->active.load())
                entry->receiver(value);
        }
    }

    [[nodiscard]] Cancellable sink(Receiver receiver)
    {
        auto entry = std::make_shared<Entry>(std::move(receiver));
        T current;
        {
            std::lock_guard lock(m_state->mutex);
            m_state->entries.push_back(entry);
            current = m_state->value;
        }
        std::weak_ptr<State> weakState = m_state;
        Cancellable handle([weakState, entry] {
            entry->active.store(false);
            if (auto state = weakState.lock()) {
                std::lock_guard lock(state->mutex);
                std::erase(state->entries, entry);
            }
        });
        entry->receiver(current);
        return handle;
    }

    std::size_t subscriberCount() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->entries.size();
    }

private:
    struct Entry {
        explicit Entry(Receiver r) : receiver(std::move(r)) {}
        Receiver receiver;
        std::atomic<bool> active{true};
    };
    struct State {
        explicit State(T v) : value(std::move(v)) {}
        mutable std::mutex mutex;
        T value;
        std::vector<std::shared_ptr<Entry>> entries;
    };

    std::shared_ptr<State> m_state;
};
