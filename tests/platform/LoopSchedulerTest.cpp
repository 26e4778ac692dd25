#include "platform/LoopScheduler.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using ostrel::LoopScheduler;
namespace socket_event = ostrel::socket_event;

TEST(LoopSchedulerTest, VirtualTimersFireInOrderAtTheirDueTimes) {
    LoopScheduler loop(LoopScheduler::Time::Virtual);
    std::vector<std::pair<int, std::int64_t>> fired;
    for (int id : {1, 2})
        loop.setTimerHandler(id, [&](int t) { fired.emplace_back(t, loop.nowMs()); });
    loop.startTimer(1, 300);
    loop.startTimer(2, 500);
    loop.advance(1000);
    const std::vector<std::pair<int, std::int64_t>> expected{{1, 300}, {2, 500}, {1, 600}, {1, 900}, {2, 1000}};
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
    loop.advance(99);
    EXPECT_EQ(count, 0);
    loop.advance(1);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(loop.isRunning(7));
    loop.advance(1000);
    EXPECT_EQ(count, 1);
}

TEST(LoopSchedulerTest, PostFromAnotherThreadRunsOnTheLoop) {
    LoopScheduler loop(LoopScheduler::Time::Virtual);
    std::thread::id ranOn;
    std::thread t([&] { loop.post([&] { ranOn = std::this_thread::get_id(); }); });
    t.join();
    EXPECT_TRUE(loop.runUntil([&] { return ranOn != std::thread::id(); }, 2000));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(LoopSchedulerTest, VirtualClockCrossesMidnight) {
    LoopScheduler loop(LoopScheduler::Time::Virtual);
    loop.setVirtualStart({2026, 12, 31, 23, 59, 59, 900});
    loop.advance(200);
    const auto t = loop.clock().localNow();
    EXPECT_EQ(t.year, 2027);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.millisecond, 100);
}

TEST(LoopSchedulerTest, SocketReadAndCloseAreDelivered) {
    LoopScheduler loop(LoopScheduler::Time::Real);
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    std::vector<int> events;
    loop.watch(sv[0], socket_event::kRead | socket_event::kClose, [&](int fd, int ev, int) {
        events.push_back(ev);
        char buf[16];
        if (ev & socket_event::kRead) [[maybe_unused]] auto n = ::read(fd, buf, sizeof buf);
        if (ev & socket_event::kClose) loop.unwatch(fd);
    });
    ASSERT_EQ(::write(sv[1], "x", 1), 1);
    EXPECT_TRUE(loop.runUntil([&] { return !events.empty(); }, 2000));
    ::close(sv[1]);
    EXPECT_TRUE(loop.runUntil([&] { return events.size() == 2; }, 2000));
    EXPECT_EQ(events, (std::vector<int>{socket_event::kRead, socket_event::kClose}));
    ::close(sv[0]);
}

TEST(LoopSchedulerTest, RealTimersFire) {
    LoopScheduler loop(LoopScheduler::Time::Real);
    int count = 0;
    loop.setTimerHandler(1, [&](int) { ++count; });
    loop.startTimer(1, 5);
    EXPECT_TRUE(loop.runUntil([&] { return count >= 3; }, 2000));
}
