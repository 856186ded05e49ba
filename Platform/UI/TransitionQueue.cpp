/*
 * Defers steps to a later event-loop turn and runs them in the order they were added. enqueue()
 * appends a step and posts one queued call to run() per batch, and flush() runs the pending steps
 * immediately.
 */
#include "TransitionQueue.h"

#include <QMetaObject>

#include <deque>

namespace {
std::deque<std::function<void()>> &pending()
{
    static std::deque<std::function<void()>> steps;
    return steps;
}
bool scheduled = false;
bool running = false;
} // namespace

TransitionQueue &TransitionQueue::instance()
{
    static TransitionQueue queue;
    return queue;
}

void TransitionQueue::enqueue(std::function<void()> step)
{
    pending().push_back(std::move(step));
    // Only one queued call is posted until run() clears scheduled.
    if (!scheduled) {
        scheduled = true;
        QMetaObject::invokeMethod(&instance(), [] { instance().run(); }, Qt::QueuedConnection);
    }
}

void TransitionQueue::flush()
{
    instance().run();
}

bool TransitionQueue::hasPending()
{
    return !pending().empty();
}

void TransitionQueue::run()
{
    scheduled = false;
    // A step that calls flush() returns here, and the outer while loop picks up any steps it
    // added.
    if (running)
        return; // the outer run picks up what was added
    running = true;
    while (!pending().empty()) {
        auto step = std::move(pending().front());
        pending().pop_front();
        step();
    }
    running = false;
}
