#pragma once

class MainCoordinatable;

// A child coordinator: it holds one screen and starts and ends it.
class CoordinatorClient {
public:
    virtual ~CoordinatorClient() = default;
    virtual void startAsRoot() = 0;
    virtual void push() = 0;
    virtual void present() = 0;
    // Ends a modally presented child's screen.
    virtual void dismiss() = 0;
    // Takes a pushed child's screen off its navigation stack.
    virtual void pop() = 0;

    // The coordinator keeping this child, while one does; its
    // addChildCoordinator and removeChildCoordinator set and clear it.
    MainCoordinatable *parentCoordinator() const { return m_parent; }
    void setParentCoordinator(MainCoordinatable *parent) { m_parent = parent; }

private:
    MainCoordinatable *m_parent = nullptr;
};
