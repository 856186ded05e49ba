/*
 * Schedules delayed tasks through QTimer::singleShot or, with the test clock on, into one
 * process-wide list that advance() drains in due order. Every call shares that single static
 * clock, and useTestClock resets its time to zero and drops every queued task, whether it turns
 * the clock on or off. Tasks due at the same moment run in the order they were scheduled. A task
 * whose context object was destroyed before its turn is skipped.
 */
#include "MainScheduler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// hasContext tells a task given no context from one whose context has since been destroyed,
// because the QPointer reads null in both cases.
struct TestTask {
    double due;
    quint64 order;
    bool hasContext;
    QPointer<QObject> context;
    std::function<void()> task;
};

struct TestClock {
    bool enabled = false;
    double now = 0;
    quint64 nextOrder = 0;
    std::vector<TestTask> tasks;
};

TestClock &testClock()
{
    static TestClock c;
    return c;
}

} // namespace

void MainScheduler::after(double seconds, QObject *context, std::function<void()> task)
{
    seconds = std::max(0.0, seconds);
    auto &c = testClock();
    if (c.enabled) {
        c.tasks.push_back(TestTask{c.now + seconds, c.nextOrder++, context != nullptr, context, std::move(task)});
        return;
    }
    // Real timers count whole milliseconds: 0.35 s becomes 350 ms, and 0.0004 s becomes 0, which
    // runs on the next turn of the loop.
    const int ms = static_cast<int>(std::lround(seconds * 1000.0));
    QObject *receiver = context ? context : QCoreApplication::instance();
    // With no context and no QCoreApplication yet, nothing can receive the timer, so the task is
    // dropped.
    if (!receiver)
        return;
    QTimer::singleShot(ms, receiver, std::move(task));
}

void MainScheduler::useTestClock(bool enabled)
{
    auto &c = testClock();
    c.enabled = enabled;
    c.now = 0;
    c.tasks.clear();
}

bool MainScheduler::usingTestClock()
{
    return testClock().enabled;
}

void MainScheduler::advance(double seconds)
{
    auto &c = testClock();
    const double end = c.now + std::max(0.0, seconds);
    // Small tolerance so 0.1 + 0.25 + ... still reaches a task due "at" end.
    const double epsilon = 1e-9;
    for (;;) {
        // The earliest task is searched again on every turn because a running task may add new
        // ones, some of them due before end.
        auto next = std::min_element(c.tasks.begin(), c.tasks.end(), [](const TestTask &a, const TestTask &b) {
            return a.due < b.due || (a.due == b.due && a.order < b.order);
        });
        if (next == c.tasks.end() || next->due > end + epsilon)
            break;
        TestTask task = std::move(*next);
        c.tasks.erase(next);
        // The clock moves to each task's due time before the task runs, so a task that schedules
        // more work counts from its own moment, not from end.
        c.now = std::max(c.now, task.due);
        if (task.hasContext && !task.context)
            continue;
        task.task();
    }
    c.now = end;
}

double MainScheduler::testNow()
{
    return testClock().now;
}

int MainScheduler::pendingTestTasks()
{
    return static_cast<int>(testClock().tasks.size());
}

void MainScheduler::clearTestTasks()
{
    testClock().tasks.clear();
}
