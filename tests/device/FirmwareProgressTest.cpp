// The firmware window's timed steps in virtual time: step 1 moves one of 30 (first generation)
// or 50 (second) every 100 ms, step 3 one second at a time over the expected install time with
// Cancel off until that time has passed, step 2 follows the transfer.
#include "device/firmware/FirmwareProgress.h"
#include "platform/LoopScheduler.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

struct ProgressRig {
    LoopScheduler loop{LoopScheduler::Time::Virtual};
    RecordingShell shell;
    FirmwareProgress progress{loop, shell};
    std::string last() const {
        const auto steps = shell.callsStartingWith("firmware step ");
        return steps.empty() ? std::string() : steps.back();
    }
};

TEST(FirmwareProgressSteps, FormattingIsTimedByGeneration) {
    for (const auto& [generation, range] : {std::pair{1, 30}, std::pair{2, 50}}) {
        ProgressRig r;
        r.progress.open(generation, {});
        EXPECT_TRUE(r.shell.hasCall("bottom 3 Firmware upgrade in progress..."));
        EXPECT_EQ(r.last(), "firmware step 1 0/" + std::to_string(range) + " 0%");
        r.loop.advance(1000);
        EXPECT_EQ(r.last(), "firmware step 1 10/" + std::to_string(range) + " " +
                                std::to_string(1000 / range) + "%");
        r.loop.advance(100000);  // the bar and the percentage stop at the end
        EXPECT_EQ(r.last(), "firmware step 1 " + std::to_string(range) + "/" +
                                std::to_string(range) + " 100%");
    }
}

TEST(FirmwareProgressSteps, TransferThenInstallWithCancelOffUntilTheTimeHasPassed) {
    ProgressRig r;
    r.progress.open(2, {});
    r.progress.startTransfer();
    EXPECT_EQ(r.last(), "firmware step 2 0/100 0%");
    r.progress.setTransferPercent(45);
    EXPECT_EQ(r.last(), "firmware step 2 45/100 45%");
    r.loop.advance(1000);
    EXPECT_EQ(r.last(), "firmware step 2 45/100 45%") << "step 2 is not timed";

    r.progress.startInstall(24150);  // 10 seconds at 2415 bytes a second
    EXPECT_EQ(r.last(), "firmware step 3 0/10 0%");
    EXPECT_FALSE(r.progress.cancelEnabled());
    EXPECT_TRUE(r.shell.hasCall("firmware cancel 0"));
    r.loop.advance(10000);
    EXPECT_EQ(r.last(), "firmware step 3 10/10 100%");
    EXPECT_FALSE(r.progress.cancelEnabled()) << "100% is not past the expected time";
    r.loop.advance(1000);
    EXPECT_TRUE(r.progress.cancelEnabled());
    r.progress.close();
    EXPECT_TRUE(r.shell.hasCall("firmware close"));
    EXPECT_FALSE(r.progress.ticking());
}

TEST(FirmwareProgressSteps, ASmallFileStillTakesASecond) {
    ProgressRig r;
    r.progress.open(1, {});
    r.progress.startInstall(100);
    EXPECT_EQ(r.last(), "firmware step 3 0/1 0%");
}

}  // namespace
}  // namespace ostrel::test
