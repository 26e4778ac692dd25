// Every module of the device dialogue owns its timers: started through the module's own
// calls, they stop when the module goes, and nothing of the module runs afterwards (under the
// sanitizers a handler left behind would be a use after free). A part that asks another's
// timer something finds no dangling owner either.
#include "LiveRig.h"
#include "device/firmware/FirmwareProgress.h"
#include "device/link/StatusAnswerGuard.h"
#include "device/transfer/ProgressWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace ostrel::test {
namespace {

struct OwnerRig {
    OwnerRig() { link.state().setVersion(2); }

    LinkEnvironment base;
    SettableClock clock;
    FeatureSet features;
    FakeTransport port;
    DeviceLink link{base.loop, base.shell, base.settings, &base.log, features, port};
};

struct OwnerCase {
    const char* owner;
    std::vector<int> timers;
    // Makes the owner and starts its timers through its own calls.
    std::function<std::shared_ptr<void>(OwnerRig&)> makeAndStart;
};

const OwnerCase kOwners[] = {
    {"connection control",
     {timer::kPortWatch, timer::kStatusAnswerGuard},
     [](OwnerRig& rig) {
         auto control = std::make_shared<ConnectionControl>(rig.link);
         control->startPortWatch();
         rig.link.context().statusGuard->arm();  // as "status" going out does
         EXPECT_TRUE(control->portWatchRunning());
         EXPECT_TRUE(control->statusAnswerAwaited());
         return control;
     }},
    {"live device",
     {timer::kStatusRounds, timer::kDeviceClockTick, timer::kStatusOrEventPage,
      timer::kEventPagePoll},
     [](OwnerRig& rig) {
         auto live = std::make_shared<LiveDevice>(rig.link, rig.clock, &rig.base.log);
         live->startStatusRoundsAfter(LiveDevice::kRoundPauseMs);
         live->parseToolLines("TOOL>HBX|_20:00:00,18-12-2026\r\n");
         live->statusPageCreated();
         live->eventPageCreated();
         EXPECT_TRUE(live->statusRoundsScheduled());
         EXPECT_TRUE(live->clockTicking());
         return live;
     }},
    {"progress window",
     {timer::kOpenProgressWindow},
     [](OwnerRig& rig) {
         auto progress = std::make_shared<ProgressWindow>(rig.link.context(), rig.link.sequencer());
         rig.link.state().setJob(job::kWrite);
         progress->openSoon(ProgressKind::Write, ProgressWindow::kWriteDelayMs);
         EXPECT_TRUE(progress->isPending());
         return progress;
     }},
    {"firmware window steps",
     {timer::kFirmwareWindowA},
     [](OwnerRig& rig) {
         auto steps = std::make_shared<FirmwareProgress>(rig.base.loop, rig.base.shell);
         steps->open(2, {});
         EXPECT_TRUE(steps->ticking());
         return steps;
     }},
};

TEST(TimerOwners, AnOwnersTimersStopWithItAndNothingOfItRunsAfterwards) {
    for (const OwnerCase& c : kOwners) {
        SCOPED_TRACE(c.owner);
        OwnerRig rig;
        std::shared_ptr<void> owner = c.makeAndStart(rig);
        for (int id : c.timers) EXPECT_TRUE(rig.base.loop.isRunning(id)) << id;
        owner.reset();
        for (int id : c.timers) EXPECT_FALSE(rig.base.loop.isRunning(id)) << id;
        const std::size_t shellCalls = rig.base.shell.calls.size();
        rig.base.loop.advance(2 * LiveDevice::kRoundPauseLongMs);
        EXPECT_EQ(rig.base.shell.calls.size(), shellCalls);
        EXPECT_TRUE(rig.port.takeWritten().empty());
    }
}

// The parsers reach the status answer guard and the identification through the link's
// context; the owners leave it when they go, so nothing reaches a destroyed one.
TEST(TimerOwners, TheLinkContextForgetsAnOwnerThatWent) {
    OwnerRig rig;
    {
        ConnectionControl control(rig.link);
        EXPECT_NE(rig.link.context().statusGuard, nullptr);
    }
    EXPECT_EQ(rig.link.context().statusGuard, nullptr);
    rig.link.context().statusAnswered();  // without a guard: nothing to satisfy
    EXPECT_NE(rig.link.context().identification, nullptr) << "the link's own detector";
}

}  // namespace
}  // namespace ostrel::test
