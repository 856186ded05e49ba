#pragma once

#include <QObject>
#include <QPointer>

namespace Vistrel {

// A weak reference to an interface implemented by a QObject: it reads as
// null once that object is gone.
template <typename Interface> class WeakInterface {
public:
    WeakInterface() = default;
    WeakInterface(Interface *target, QObject *owner) : m_target(target), m_owner(owner) {}

    Interface *get() const { return m_owner ? m_target : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    Interface *m_target = nullptr;
    QPointer<QObject> m_owner;
};

} // namespace Vistrel
