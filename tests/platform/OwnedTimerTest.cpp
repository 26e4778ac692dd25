// A timer that belongs to the object holding it: it fires its owner's handler until stopped,
// and the owner's destruction stops it and frees its identifier, so no handler of a destroyed
// owner ever runs (under the sanitizers, one that did would be a use after free).
#include "platform/LoopScheduler.h"
#include "platform/OwnedTimer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ostrel {
namespace {

constexpr int kTimer = 7;

TEST(OwnedTimer, FiresItsOwnersHandlerUntilStopped) {
    LoopScheduler loop(LoopScheduler::Time::Virtual);
    int fired = 0;
    OwnedTimer timer(loop, kTimer, [&] { ++fired; });
    EXPECT_EQ(timer.id(), kTimer);
    EXPECT_FALSE(timer.isRunning());
    timer.start(100);
    EXPECT_TRUE(timer.isRunning());
    loop.advance(300);
    EXPECT_EQ(fired, 3) << "it repeats like a window timer";
    timer.stop();
    loop.advance(300);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timer.isRunning());
}

TEST(OwnedTimer, DestroyingTheOwnerStopsItAndFreesTheIdentifier) {
    LoopScheduler loop(LoopScheduler::Time::Virtual);
    std::vector<std::string> faults;
    loop.setFaultReporter([&](const std::string& fault) { faults.push_back(fault); });
    std::vector<std::string> fired;
    std::optional<OwnedTimer> first;
    first.emplace(loop, kTimer, [&] { fired.push_back("first"); });
    first->start(100);
    first.reset();
    EXPECT_FALSE(loop.isRunning(kTimer));
    loop.advance(1000);
    EXPECT_TRUE(fired.empty());

    // The handler went with its owner: a start by the bare identifier finds none.
    loop.startTimer(kTimer, 100);
    loop.advance(100);
    loop.stopTimer(kTimer);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(faults.size(), kReportSchedulerFaults ? 1u : 0u);

    OwnedTimer next(loop, kTimer, [&] { fired.push_back("next"); });
    next.start(100);
    loop.advance(100);
    EXPECT_EQ(fired, std::vector<std::string>{"next"});
}

}  // namespace
}  // namespace ostrel
