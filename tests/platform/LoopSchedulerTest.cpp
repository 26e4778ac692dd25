/*
 * Drives timers and the clock in virtual time, so the tests need no real waiting and can expect
 * exact milliseconds. A handler is registered for a timer id, the timer is started with an
 * interval, and advance() moves the clock and runs what falls due on the way. A timer repeats
 * until it is stopped, and stopping it leaves its handler in place for a later start.
 */
#include "platform/LoopScheduler.h"

#include <gtest/gtest.h>

#include <vector>

using ostrel::LoopScheduler;

TEST(LoopSchedulerTest, VirtualTimersFireInOrderAtTheirDueTimes) {
    LoopScheduler loop(LoopScheduler::Time::Virtual);
    std::vector<std::pair<int, std::int64_t>> fired;
    for (int id : {1, 2})
        loop.setTimerHandler(id, [&](int t) { fired.emplace_back(t, loop.nowMs()); });
    loop.startTimer(1, 300);
    loop.startTimer(2, 500);
    // Timer 1 is next due at 1200, beyond the end. Handlers see their own due time in nowMs(), not
    // the 1000 at which the advance ends.
    loop.advance(1000);
    const std::vector<std::pair<int, std::int64_t>> expected{
        {1, 300}, {2, 500}, {1, 600}, {1, 900}, {2, 1000}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(loop.nowMs(), 1000);
}

TEST(LoopSchedulerTest, StoppingAndRestartingATimer) {
    LoopScheduler loop(LoopScheduler::Time::Virtual);
    int count = 0;
    loop.setTimerHandler(7, [&](int id) {
        ++count;
        loop.stopTimer(id);  // a one-shot, as most handlers are
    });
    loop.startTimer(7, 100);
    EXPECT_TRUE(loop.isRunning(7));
    loop.advance(50);
    loop.startTimer(7, 100);  // restarts from now
    // The clock is now at 149. The first start would have fired at 100; the restart at 50 moved
    // that to 150.
    loop.advance(99);
    EXPECT_EQ(count, 0);
    loop.advance(1);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(loop.isRunning(7));
    loop.advance(1000);
    EXPECT_EQ(count, 1);
}

TEST(LoopSchedulerTest, VirtualClockCrossesMidnight) {
    LoopScheduler loop(LoopScheduler::Time::Virtual);
    loop.setVirtualStart({2026, 12, 31, 23, 59, 59, 900});
    // 23:59:59.900 plus 200 ms is 00:00:00.100 on the first day of 2027.
    loop.advance(200);
    const auto t = loop.clock().localNow();
    EXPECT_EQ(t.year, 2027);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.millisecond, 100);
}

TEST(LoopSchedulerTest, StopAllTimersStopsEveryTimerAndKeepsTheHandlers) {
    LoopScheduler loop(LoopScheduler::Time::Virtual);
    std::vector<int> fired;
    for (int id : {1, 2, 3}) {
        loop.setTimerHandler(id, [&](int t) { fired.push_back(t); });
        loop.startTimer(id, 10 * id);
    }
    loop.stopAllTimers();
    for (int id : {1, 2, 3}) EXPECT_FALSE(loop.isRunning(id));
    loop.advance(1000);
    EXPECT_TRUE(fired.empty());
    loop.startTimer(2, 10);  // the handler is still there
    loop.advance(10);
    EXPECT_EQ(fired, std::vector<int>{2});
}
