/*
 * Calls its onCancel at most once: cancel, destruction and move assignment each take the function
 * out with exchange before calling it, so a moved-from handle holds none.
 */
#include "Cancellable.h"

#include <utility>

Cancellable::Cancellable(std::function<void()> onCancel) : m_onCancel(std::move(onCancel)) {}

Cancellable::Cancellable(Cancellable &&other) noexcept : m_onCancel(std::exchange(other.m_onCancel, nullptr)) {}

Cancellable &Cancellable::operator=(Cancellable &&other) noexcept
{
    if (this != &other) {
        // A handle that is assigned over ends its own subscription first.
        cancel();
        m_onCancel = std::exchange(other.m_onCancel, nullptr);
    }
    return *this;
}

Cancellable::~Cancellable()
{
    cancel();
}

void Cancellable::cancel()
{
    if (auto onCancel = std::exchange(m_onCancel, nullptr))
        onCancel();
}
