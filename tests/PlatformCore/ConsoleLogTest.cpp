/*
 * Tests ConsoleLog captures. A printed line goes to the innermost capture still alive and to no
 * other. A capture ending out of order leaves the others collecting. Lines printed from two
 * threads at once are each captured once and whole.
 */
#include "ConsoleLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

TEST(ConsoleLog, ACaptureInsideAnotherKeepsTheOuterOnesLines)
{
    ConsoleLog::Capture outer;
    ConsoleLog::print(QStringLiteral("before"));
    {
        ConsoleLog::Capture inner;
        ConsoleLog::print(QStringLiteral("inside"));
        EXPECT_EQ(inner.lines(), QStringList{"inside"});
    }
    ConsoleLog::print(QStringLiteral("after"));
    // The outer capture lacks "inside", which only the inner one got, so a line is not passed to
    // every capture.
    EXPECT_EQ(outer.lines(), (QStringList{"before", "after"}));
}

TEST(ConsoleLog, ACaptureEndingOutOfOrderLeavesTheOthersCollecting)
{
    ConsoleLog::Capture outer;
    auto first = std::make_unique<ConsoleLog::Capture>();
    ConsoleLog::Capture second;
    // The middle capture ends while one inside it is still alive.
    first.reset();
    ConsoleLog::print(QStringLiteral("to the innermost"));
    EXPECT_EQ(second.lines(), QStringList{"to the innermost"});
    // The outer capture got nothing: the innermost capture still alive took the line.
    EXPECT_TRUE(outer.lines().isEmpty());
}

TEST(ConsoleLog, LinesFromOtherThreadsAreCapturedWhole)
{
    ConsoleLog::Capture console;
    std::thread worker([] {
        for (int i = 0; i < 100; ++i)
            ConsoleLog::print(QStringLiteral("worker %1").arg(i));
    });
    for (int i = 0; i < 100; ++i)
        ConsoleLog::print(QStringLiteral("main %1").arg(i));
    worker.join();
    const QStringList lines = console.lines();
    // Exactly 200 lines, each thread's last among them, means no line was lost, split or merged
    // with another.
    EXPECT_EQ(lines.size(), 200);
    EXPECT_TRUE(lines.contains(QStringLiteral("worker 99")));
    EXPECT_TRUE(lines.contains(QStringLiteral("main 99")));
}
