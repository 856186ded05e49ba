#pragma once

#include "ViewController.h"

#include <QPointer>

// Keeps a screen alive while it is not shown (a coordinator holding its
// screen before and after it is on a stack). Copies share the hold.
class ScreenHandleBase {
protected:
    static void acquire(ViewController *vc)
    {
        if (vc)
            ++vc->m_holders;
    }
    static void release(ViewController *vc)
    {
        if (vc && --vc->m_holders == 0)
            vc->releaseIfUnowned();
    }
};

template <typename T>
class ScreenHandle : ScreenHandleBase {
public:
    ScreenHandle() = default;
    explicit ScreenHandle(T *screen) : m_screen(screen) { acquire(screen); }
    ScreenHandle(const ScreenHandle &other) : m_screen(other.m_screen) { acquire(m_screen); }
    ScreenHandle &operator=(const ScreenHandle &other)
    {
        if (this != &other) {
            T *old = m_screen;
            m_screen = other.m_screen;
            acquire(m_screen);
            release(old);
        }
        return *this;
    }
    ~ScreenHandle() { release(m_screen); }

    T *get() const { return m_screen; }
    T *operator->() const { return m_screen; }
    explicit operator bool() const { return !m_screen.isNull(); }

private:
    QPointer<T> m_screen;
};
