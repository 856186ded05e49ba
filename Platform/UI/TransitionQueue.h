#pragma once

#include <QObject>

#include <functional>

// Screen changes (push, pop, present, dismiss, new roots) take effect on the
// next turn of the event loop, in the order they were asked for, as on a
// phone: the caller can still set a screen's inputs right after pushing it,
// before it loads. The stack and presentation state change at once.
class TransitionQueue : public QObject {
    Q_OBJECT
public:
    static void enqueue(std::function<void()> step);
    // Runs every pending step now (tests, and code that must see the result).
    static void flush();
    static bool hasPending();

private:
    TransitionQueue() = default;
    static TransitionQueue &instance();
    void run();
};
