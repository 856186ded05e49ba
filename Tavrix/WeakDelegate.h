#pragma once

#include <QObject>
#include <QPointer>

namespace Tavrix {

// A weak reference to a delegate interface implemented by a QObject (the
// list screen): it reads as null once that object is gone.
template <typename Interface> class WeakDelegate {
public:
    WeakDelegate() = default;
    WeakDelegate(QObject *owner, Interface *delegate) : m_owner(owner), m_delegate(owner ? delegate : nullptr) {}

    Interface *get() const { return m_owner ? m_delegate : nullptr; }
    QObject *owner() const { return m_owner; }
    explicit operator bool() const { return get() != nullptr; }
    Interface *operator->() const { return get(); }

private:
    QPointer<QObject> m_owner;
    Interface *m_delegate = nullptr;
};

} // namespace Tavrix
