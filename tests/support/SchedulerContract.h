#pragma once
// What every Scheduler implementation must do, as one table of cases that each
// implementation's test runs through a rig that knows how to turn its loop. The cases assert
// only what holds in virtual and in real time alike (order, restart, stop, repetition, the
// thread handlers run on, socket readiness): a wait is bounded by the rig, never measured.
#include "platform/Scheduler.h"
#include "platform/SchedulerFault.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace ostrel::test {

// One implementation under test and the way to run its loop on the test's thread.
class SchedulerRig {
public:
    // Rigs are destroyed through a unique_ptr to this base, which needs the virtual destructor.
    virtual ~SchedulerRig() = default;
    virtual Scheduler& scheduler() = 0;
    // Turns the loop until done() holds or a generous limit passes; returns done().
    virtual bool runUntil(const std::function<bool()>& done) = 0;
    // Turns the loop while ms milliseconds of the loop's time pass.
    virtual void pass(int ms) = 0;
    virtual void setFaultReporter(SchedulerFaultReporter report) = 0;
};

// The name becomes the first half of a test name, so it may hold only characters that gtest
// accepts there. make() returns a new rig that the caller owns.
struct SchedulerRigKind {
    const char* name;
    std::function<std::unique_ptr<SchedulerRig>()> make;
};

struct SchedulerCase {
    const char* name;
    void (*run)(SchedulerRig& rig);
};

// The two ends of a connected stream socket or of a pipe, closed when it goes.
class FdPair {
public:
    enum class Kind { Socket, Pipe };
    explicit FdPair(Kind kind) {
        // Both calls fill the array, and for a pipe index 0 is by definition the reading end. The
        // ends of a socket pair are equal, so the same index serves for both kinds. The reading
        // end is made non-blocking so that a read without data can't hang the loop.
        const int rc =
            kind == Kind::Socket ? ::socketpair(AF_UNIX, SOCK_STREAM, 0, m_fd) : ::pipe(m_fd);
        // A fatal assertion returns from its function and can't be used in a constructor, hence
        // the non-fatal failure.
        if (rc != 0) ADD_FAILURE() << "no descriptor pair";
        ::fcntl(m_fd[0], F_SETFL, O_NONBLOCK);
    }
    ~FdPair() {
        for (int fd : m_fd)
            if (fd >= 0) ::close(fd);
    }
    // A copy would close the same descriptors a second time.
    FdPair(const FdPair&) = delete;
    FdPair& operator=(const FdPair&) = delete;
    int reader() const { return m_fd[0]; }
    void send(const char* text) {
        // Sends the characters without the terminating zero; an empty text would write 0 bytes and
        // fail the check.
        EXPECT_GT(::write(m_fd[1], text, std::char_traits<char>::length(text)), 0);
    }
    void closeWriter() {
        ::close(m_fd[1]);
        // Marks the end as closed, so the destructor doesn't close a number that may by then
        // belong to another descriptor.
        m_fd[1] = -1;
    }

private:
    int m_fd[2] = {-1, -1};
};

namespace scheduler_contract {

// The fault case searches the message for "timer 7", so change the number and that text together.
inline constexpr int kTimer = 7;
inline constexpr int kOtherTimer = 8;
inline constexpr int kLongMs = 60000;  // never due while a case runs

// The first function posts another one while 2 and 3 are already queued. A loop that ran a nested
// post at once would give 1, 4, 2, 3.
inline void postedFunctionsRunInOrder(SchedulerRig& rig) {
    Scheduler& s = rig.scheduler();
    std::vector<int> ran;
    s.post([&] {
        ran.push_back(1);
        s.post([&] { ran.push_back(4); });  // after everything posted before it
    });
    s.post([&] { ran.push_back(2); });
    s.post([&] { ran.push_back(3); });
    ASSERT_TRUE(rig.runUntil([&] { return ran.size() == 4; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

// A default thread id belongs to no thread, so it doubles as the mark for "has not run yet". A
// scheduler that ran the function directly in post() would leave the poster's id and fail the last
// check.
inline void postFromAnotherThreadRunsOnTheLoopThread(SchedulerRig& rig) {
    Scheduler& s = rig.scheduler();
    std::thread::id ranOn;
    std::thread poster([&] { s.post([&] { ranOn = std::this_thread::get_id(); }); });
    poster.join();
    ASSERT_TRUE(rig.runUntil([&] { return ranOn != std::thread::id(); }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// The handler stops its own timer during the third call, so a loop has to cope with a timer that
// vanishes while it is being served. The 50 ms afterwards are ten periods in which a fourth call
// would show.
inline void timerRepeatsOnTheLoopThreadUntilItsHandlerStopsIt(SchedulerRig& rig) {
    Scheduler& s = rig.scheduler();
    const std::thread::id loopThread = std::this_thread::get_id();
    int fired = 0;
    bool onLoopThread = true;
    s.setTimerHandler(kTimer, [&](int id) {
        EXPECT_EQ(id, kTimer);
        onLoopThread = onLoopThread && std::this_thread::get_id() == loopThread;
        if (++fired == 3) s.stopTimer(id);
    });
    s.startTimer(kTimer, 5);
    ASSERT_TRUE(rig.runUntil([&] { return fired == 3; }));
    EXPECT_TRUE(onLoopThread);
    EXPECT_FALSE(s.isRunning(kTimer));
    rig.pass(50);
    EXPECT_EQ(fired, 3);
}

inline void stoppedTimerNoLongerFires(SchedulerRig& rig) {
    Scheduler& s = rig.scheduler();
    int fired = 0;
    s.setTimerHandler(kTimer, [&](int) { ++fired; });
    s.startTimer(kTimer, 5);
    // At least one, not exactly one: in real time several periods may pass within a single turn.
    ASSERT_TRUE(rig.runUntil([&] { return fired >= 1; }));
    s.stopTimer(kTimer);
    const int atStop = fired;
    rig.pass(50);
    EXPECT_EQ(fired, atStop);
    EXPECT_FALSE(s.isRunning(kTimer));
}

// Tests both directions. If the 5 ms restart were ignored, the first wait would run into the rig's
// limit; if the long restart were ignored, the 50 ms would bring further calls.
inline void restartReplacesThePeriod(SchedulerRig& rig) {
    Scheduler& s = rig.scheduler();
    int fired = 0;
    s.setTimerHandler(kTimer, [&](int) { ++fired; });
    s.startTimer(kTimer, kLongMs);
    s.startTimer(kTimer, 5);  // a running timer restarts with the new period
    ASSERT_TRUE(rig.runUntil([&] { return fired >= 1; }));
    s.startTimer(kTimer, kLongMs);
    const int atRestart = fired;
    rig.pass(50);
    EXPECT_EQ(fired, atRestart);
    EXPECT_TRUE(s.isRunning(kTimer));
}

inline void isRunningFollowsStartAndStop(SchedulerRig& rig) {
    Scheduler& s = rig.scheduler();
    int fired = 0;
    s.setTimerHandler(kTimer, [&](int) { ++fired; });
    // Has a handler that does nothing, because starting a timer without one counts as a fault.
    s.setTimerHandler(kOtherTimer, [](int) {});
    EXPECT_FALSE(s.isRunning(kTimer));
    s.stopTimer(kTimer);  // stopping a timer never started does nothing
    EXPECT_FALSE(s.isRunning(kTimer));
    s.startTimer(kTimer, 5);
    s.startTimer(kOtherTimer, kLongMs);
    EXPECT_TRUE(s.isRunning(kTimer));
    ASSERT_TRUE(rig.runUntil([&] { return fired >= 2; }));
    EXPECT_TRUE(s.isRunning(kTimer));  // it repeats until stopped
    s.stopTimer(kTimer);
    EXPECT_FALSE(s.isRunning(kTimer));
    EXPECT_TRUE(s.isRunning(kOtherTimer));  // timers are independent
}

// A timer with period 0 is due again at once; a loop that serves due timers until none is left
// would never reach the posted function.
inline void zeroPeriodTimerLetsPostedFunctionsRun(SchedulerRig& rig) {
    Scheduler& s = rig.scheduler();
    int fired = 0;
    bool posted = false;
    s.setTimerHandler(kTimer, [&](int) { ++fired; });
    s.startTimer(kTimer, 0);
    s.post([&] { posted = true; });
    ASSERT_TRUE(rig.runUntil([&] { return posted && fired >= 2; }));
    s.stopTimer(kTimer);
}

inline void timerStartedWithoutHandlerIsAFault(SchedulerRig& rig) {
    Scheduler& s = rig.scheduler();
    std::vector<std::string> faults;
    rig.setFaultReporter([&](const std::string& message) { faults.push_back(message); });
    s.setTimerHandler(kOtherTimer, [](int) {});
    s.startTimer(kOtherTimer, kLongMs);
    EXPECT_TRUE(faults.empty()) << "a timer with a handler is no fault";
    s.startTimer(kTimer, kLongMs);
    // An ordinary if, so both branches are compiled in every build and the constant decides which
    // one runs.
    if (kReportSchedulerFaults) {
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_NE(faults[0].find("timer 7"), std::string::npos) << faults[0];
    } else {
        EXPECT_TRUE(faults.empty()) << "release builds report nothing";
    }
    s.stopTimer(kTimer);
    s.stopTimer(kOtherTimer);
}

// Data is reported as read readiness, the peer's close once as close.
inline void readThenClose(SchedulerRig& rig, FdPair::Kind kind) {
    Scheduler& s = rig.scheduler();
    FdPair pair(kind);
    std::vector<int> events;
    std::string received;
    s.watch(pair.reader(), socket_event::kRead | socket_event::kClose, [&](int fd, int ev, int) {
        events.push_back(ev);
        char buf[16];
        if (ev & socket_event::kRead) {
            // Reading takes the byte out, otherwise the descriptor would stay readable. The result
            // is 0 at the end of the stream and -1 on an error, and neither may be used as a
            // length.
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) received.append(buf, static_cast<std::size_t>(n));
        }
        if (ev & socket_event::kClose) s.unwatch(fd);
    });
    pair.send("x");
    ASSERT_TRUE(rig.runUntil([&] { return !events.empty(); }));
    EXPECT_EQ(received, "x");
    // Closed after the data has been seen; closing earlier could let the loop find data and close
    // together and report them in one event.
    pair.closeWriter();
    ASSERT_TRUE(rig.runUntil([&] { return events.size() >= 2; }));
    // Gives a repeated close report time to arrive, which the exact comparison below would then
    // catch.
    rig.pass(20);
    EXPECT_EQ(events, (std::vector<int>{socket_event::kRead, socket_event::kClose}));
}

inline void socketReadThenClose(SchedulerRig& rig) {
    readThenClose(rig, FdPair::Kind::Socket);
}
inline void pipeReadThenClose(SchedulerRig& rig) {
    readThenClose(rig, FdPair::Kind::Pipe);
}

inline void unwatchedDescriptorIsNotReported(SchedulerRig& rig) {
    Scheduler& s = rig.scheduler();
    FdPair pair(FdPair::Kind::Socket);
    int events = 0;
    // Reads the byte so that one send counts as one event.
    auto count = [&](int fd, int, int) {
        ++events;
        char buf[16];
        [[maybe_unused]] ssize_t n = ::read(fd, buf, sizeof buf);
    };
    s.watch(pair.reader(), socket_event::kRead, count);
    s.unwatch(pair.reader());
    pair.send("x");
    rig.pass(50);
    EXPECT_EQ(events, 0);
    // The byte was sent while nobody watched and is still unread. The new watch must report it, so
    // readiness is taken from the state of the descriptor and not from the moment data arrives.
    s.watch(pair.reader(), socket_event::kRead, count);  // watching again works
    ASSERT_TRUE(rig.runUntil([&] { return events == 1; }));
    s.unwatch(pair.reader());
}

// An idle socket is writable all the time, so a loop without the once-per-watch rule would report
// in every turn. The end called reader() can be written because a stream socket works both ways.
inline void writeReadinessIsReportedOncePerWatch(SchedulerRig& rig) {
    Scheduler& s = rig.scheduler();
    FdPair pair(FdPair::Kind::Socket);
    std::vector<int> events;
    auto record = [&](int, int ev, int) { events.push_back(ev); };
    s.watch(pair.reader(), socket_event::kWrite, record);
    ASSERT_TRUE(rig.runUntil([&] { return events.size() == 1; }));
    rig.pass(50);
    EXPECT_EQ(events, (std::vector<int>{socket_event::kWrite}));
    s.watch(pair.reader(), socket_event::kWrite, record);  // armed again, as after a blocked send
    ASSERT_TRUE(rig.runUntil([&] { return events.size() == 2; }));
    s.unwatch(pair.reader());
}

// An empty datagram is a datagram: reported as read readiness (never as a close), so it is read
// and the next one follows.
inline void emptyDatagramIsRead(SchedulerRig& rig) {
    Scheduler& s = rig.scheduler();
    int pair[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM, 0, pair), 0);
    std::vector<int> events;
    std::vector<ssize_t> sizes;
    s.watch(pair[0], socket_event::kRead | socket_event::kClose, [&](int fd, int ev, int) {
        events.push_back(ev);
        char buf[16];
        if (ev & socket_event::kRead) sizes.push_back(::recv(fd, buf, sizeof buf, MSG_DONTWAIT));
    });
    ASSERT_EQ(::send(pair[1], "", 0, 0), 0);
    ASSERT_EQ(::send(pair[1], "HZ", 2, 0), 2);
    ASSERT_TRUE(rig.runUntil([&] { return sizes.size() >= 2; }));
    rig.pass(20);
    EXPECT_EQ(sizes, (std::vector<ssize_t>{0, 2}));
    EXPECT_EQ(events, (std::vector<int>{socket_event::kRead, socket_event::kRead}));
    s.unwatch(pair[0]);
    ::close(pair[0]);
    ::close(pair[1]);
}

}  // namespace scheduler_contract

inline const std::vector<SchedulerCase>& schedulerContractCases() {
    using namespace scheduler_contract;
    static const std::vector<SchedulerCase> cases{
        {"PostedFunctionsRunInOrder", postedFunctionsRunInOrder},
        {"PostFromAnotherThreadRunsOnTheLoopThread", postFromAnotherThreadRunsOnTheLoopThread},
        {"TimerRepeatsOnTheLoopThreadUntilStopped",
         timerRepeatsOnTheLoopThreadUntilItsHandlerStopsIt},
        {"StoppedTimerNoLongerFires", stoppedTimerNoLongerFires},
        {"RestartReplacesThePeriod", restartReplacesThePeriod},
        {"IsRunningFollowsStartAndStop", isRunningFollowsStartAndStop},
        {"ZeroPeriodTimerLetsPostedFunctionsRun", zeroPeriodTimerLetsPostedFunctionsRun},
        {"TimerStartedWithoutHandlerIsAFault", timerStartedWithoutHandlerIsAFault},
        {"SocketReadThenClose", socketReadThenClose},
        {"PipeReadThenClose", pipeReadThenClose},
        {"UnwatchedDescriptorIsNotReported", unwatchedDescriptorIsNotReported},
        {"WriteReadinessIsReportedOncePerWatch", writeReadinessIsReportedOncePerWatch},
        {"EmptyDatagramIsRead", emptyDatagramIsRead},
    };
    return cases;
}

// The parameter of a contract test: one rig kind and one case.
using SchedulerContractParam = std::tuple<SchedulerRigKind, SchedulerCase>;

// Joins kind and case, as in "<kind>_PipeReadThenClose". gtest demands unique names, so neither
// two kinds nor two cases may share one.
inline std::string schedulerContractName(
    const ::testing::TestParamInfo<SchedulerContractParam>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

}  // namespace ostrel::test
