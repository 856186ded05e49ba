#pragma once

#include <QObject>

#include <functional>

// The one place delayed work goes through ("1.0 s later", "0.35 s after",
// "on the next turn of the main loop"). In normal runs it is the Qt event
// loop; with the test clock on, tasks wait until a test advances the clock,
// so no test ever sleeps.
class MainScheduler {
public:
    // Runs task on the main thread after `seconds`. When context is given, the
    // task is dropped if context is destroyed first.
    static void after(double seconds, QObject *context, std::function<void()> task);

    // Test clock.
    static void useTestClock(bool enabled);
    static bool usingTestClock();
    // Runs, in due order, every task due within `seconds` from now, including
    // tasks scheduled by those tasks; the clock then stands `seconds` later.
    static void advance(double seconds);
    static double testNow();
    static int pendingTestTasks();
    static void clearTestTasks();
};
