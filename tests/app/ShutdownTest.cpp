// Closing the program stops the timers by their owners: the port watch, the status answer
// guard, the progress window's opening and the firmware window's steps, whoever started them.
#include "app/ToolCore.h"
#include "platform/LoopScheduler.h"
#include "support/RecordingShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ostrel::test {
namespace {

TEST(Shutdown, EveryOwnerStopsItsTimers) {
    TempDir program;
    std::filesystem::copy_file(std::string(OSTREL_PROGRAM_DIR) + "/defaults.ini",
                               program.file("defaults.ini"));
    program.write("init.ini", "[WORKDIR]\r\nDocument=0\r\n");
    StartUpOptions options;
    options.programDir = program.str();
    options.documentsDir = program.file("docs");
    options.shortDateSample = "30.10.2000";
    LoopScheduler loop(LoopScheduler::Time::Virtual);
    RecordingShell shell;
    ToolCore core(loop, shell, loop.clock(), runStartUp(options));

    core.connection().startPortWatch();
    core.link().context().statusGuard->arm();
    core.transfer().progress().openSoon(ProgressKind::Write, ProgressWindow::kWriteDelayMs);
    core.firmware().progress().open(2, {});
    ASSERT_TRUE(core.connection().portWatchRunning());
    ASSERT_TRUE(core.connection().statusAnswerAwaited());
    ASSERT_TRUE(core.transfer().progress().isPending());
    ASSERT_TRUE(core.firmware().progress().ticking());

    core.shutdown();
    EXPECT_FALSE(core.connection().portWatchRunning());
    EXPECT_FALSE(core.connection().reconnectDue());
    EXPECT_FALSE(core.connection().statusAnswerAwaited());
    EXPECT_FALSE(core.transfer().progress().isPending());
    EXPECT_FALSE(core.firmware().progress().ticking());
    EXPECT_FALSE(core.firmware().waiting());
    const std::size_t calls = shell.calls.size();
    loop.advance(10000);
    EXPECT_EQ(shell.calls.size(), calls) << shell.calls.back();
}

}  // namespace
}  // namespace ostrel::test
