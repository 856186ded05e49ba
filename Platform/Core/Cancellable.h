#pragma once

#include <functional>

// Handle of one subscription. Cancelling it, or destroying it, ends the
// subscription; it may outlive whatever it subscribed to.
class Cancellable {
public:
    Cancellable() = default;
    explicit Cancellable(std::function<void()> onCancel);
    Cancellable(Cancellable &&other) noexcept;
    Cancellable &operator=(Cancellable &&other) noexcept;
    Cancellable(const Cancellable &) = delete;
    Cancellable &operator=(const Cancellable &) = delete;
    ~Cancellable();

    void cancel();
    bool isActive() const { return static_cast<bool>(m_onCancel); }

private:
    std::function<void()> m_onCancel;
};
