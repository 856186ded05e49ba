/*
 * Checks MainScheduler's test clock. With the clock switched on, tasks queued through after() run
 * only when advance() moves virtual time up to their due moment, in due order, and tasks due at
 * the same moment run in the order they were queued. A task queued by a running task still runs
 * within the same advance if it falls due inside it. A task whose context QObject was destroyed is
 * dropped.
 */
#include "MainScheduler.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <vector>

class MainSchedulerTest : public ::testing::Test {
protected:
    // The test clock is switched off again in TearDown, so no other suite runs on virtual time.
    void SetUp() override { MainScheduler::useTestClock(true); }
    void TearDown() override { MainScheduler::useTestClock(false); }
};

TEST_F(MainSchedulerTest, TasksFireInDueOrderOnlyWhenTheClockReachesThem)
{
    std::vector<int> fired;
    MainScheduler::after(1.0, nullptr, [&] { fired.push_back(10); });
    MainScheduler::after(0.35, nullptr, [&] { fired.push_back(3); });
    MainScheduler::after(0.35, nullptr, [&] { fired.push_back(4); });
    // 0.34 stops just short of the two tasks due at 0.35; the next 0.01 reaches them exactly.
    MainScheduler::advance(0.34);
    EXPECT_TRUE(fired.empty());
    MainScheduler::advance(0.01);
    EXPECT_EQ(fired, (std::vector<int>{3, 4}));
    MainScheduler::advance(0.65);
    EXPECT_EQ(fired, (std::vector<int>{3, 4, 10}));
    EXPECT_EQ(MainScheduler::pendingTestTasks(), 0);
}

TEST_F(MainSchedulerTest, TaskScheduledByATaskFiresWithinTheSameAdvance)
{
    std::vector<double> at;
    MainScheduler::after(1.0, nullptr, [&] {
        at.push_back(MainScheduler::testNow());
        // Due at 1.0 + 7.0 = 8.0, which is still inside the 10 seconds of this advance.
        MainScheduler::after(7.0, nullptr, [&] { at.push_back(MainScheduler::testNow()); });
    });
    MainScheduler::advance(10);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_DOUBLE_EQ(at[0], 1.0);
    EXPECT_DOUBLE_EQ(at[1], 8.0);
}

TEST_F(MainSchedulerTest, TaskOfADestroyedContextIsDropped)
{
    int fired = 0;
    auto context = std::make_unique<QObject>();
    MainScheduler::after(0.5, context.get(), [&] { ++fired; });
    context.reset();
    MainScheduler::advance(1);
    EXPECT_EQ(fired, 0);
}
