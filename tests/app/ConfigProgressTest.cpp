// The progress window of a read or write: opened by timer 128 after its delay, never after the
// job is over, and Cancel aborts the job.
#include "LinkRig.h"
#include "device/transfer/ProgressWindow.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

class ConfigProgressTest : public ::testing::Test {
protected:
    // The window is built on the rig's context and sequencer, so rig has to stay declared before
    // progress: members are constructed in the order of their declaration and destroyed in
    // reverse.
    ConfigProgressTest() : progress(rig.ctx, rig.sequencer) {}
    LinkRig rig;
    ProgressWindow progress;
};

TEST_F(ConfigProgressTest, OpensAfterItsDelayWithTitleInTheStatusLine) {
    struct Case {
        ProgressKind kind;
        int job;
        int delayMs;
        const char* title;
        const char* call;
    } cases[] = {
        {ProgressKind::Read, job::kRead, ProgressWindow::kReadDelayMs,
         "Reading parameters in progress...", "progress open read"},
        {ProgressKind::Write, job::kWrite, ProgressWindow::kWriteDelayMs,
         "Writing parameters in progress...", "progress open write"},
    };
    for (const Case& c : cases) {
        rig.shell.calls.clear();
        // Nothing in the loop closes the window of the case before, so the flag is cleared by
        // hand; left set, it would fail the check that the window is still shut.
        rig.shell.progressOpen = false;
        rig.state.setJob(c.job);
        progress.openSoon(c.kind, c.delayMs);
        // With a delay of 0 there is no moment before the window is due, and c.delayMs - 1 would
        // be negative.
        if (c.delayMs > 0) {
            rig.loop.advance(c.delayMs - 1);
            EXPECT_FALSE(rig.shell.progressOpen);
        }
        rig.loop.advance(1);
        // Compares the complete call list, so the order counts too: the title reaches the status
        // line before the window opens, and nothing else is called.
        EXPECT_EQ(rig.shell.calls,
                  (std::vector<std::string>{std::string("bottom 3 ") + c.title, c.call}));
        rig.loop.advance(1000);  // once only
        EXPECT_EQ(rig.shell.calls.size(), 2u);
        EXPECT_EQ(ProgressWindow::titleFor(c.kind), std::string(c.title));
    }
}

TEST_F(ConfigProgressTest, AJobThatEndedBeforeTheDelayOpensNoWindow) {
    rig.state.setJob(job::kWrite);
    progress.openSoon(ProgressKind::Write, ProgressWindow::kWriteDelayMs);
    // The job ends while the opening is still pending and stopPending() is not called, so ending
    // the job must be enough to keep the window shut.
    rig.state.setJob(job::kNone);
    rig.loop.advance(200);
    EXPECT_FALSE(rig.shell.progressOpen);

    rig.state.setJob(job::kWrite);
    progress.openSoon(ProgressKind::Write, ProgressWindow::kWriteDelayMs);
    // The opposite case: the job is still running, so only stopPending() can keep the window from
    // opening.
    progress.stopPending();
    rig.loop.advance(200);
    EXPECT_FALSE(rig.shell.progressOpen);
}

TEST_F(ConfigProgressTest, CancelOfAReadAbortsTheJob) {
    rig.state.setJob(job::kRead);
    // Gives the cancel a configuration mode to leave: it must send "exit" and clear the flag.
    rig.state.inConfigMode = true;
    progress.openSoon(ProgressKind::Read, 0);
    // Advancing by 0 runs what is already due, which is enough for an opening without delay.
    rig.loop.advance(0);
    ASSERT_TRUE(rig.shell.progressOpen);
    rig.shell.progressCancel();
    EXPECT_EQ(rig.state.job(), job::kNone);
    EXPECT_FALSE(rig.state.inConfigMode);
    EXPECT_EQ(rig.takeWritten(), std::vector<std::string>{"exit\r\n"});
    EXPECT_EQ(rig.shell.bottomText, "Device reading canceled");
    EXPECT_EQ(rig.shell.bottomColour, status_colour::kError);
    EXPECT_FALSE(rig.shell.progressOpen);
}

TEST_F(ConfigProgressTest, CancelOfAWriteAlsoResetsTheDevice) {
    rig.state.setJob(job::kWrite);
    rig.state.inConfigMode = true;
    // A value other than 0, so that the check after the cancel can tell a reset index from one
    // that was never touched.
    rig.state.writeLineIndex = 3;
    progress.openSoon(ProgressKind::Write, ProgressWindow::kWriteDelayMs);
    rig.loop.advance(ProgressWindow::kWriteDelayMs);
    ASSERT_TRUE(rig.shell.progressOpen);
    rig.shell.progressCancel();
    EXPECT_EQ(rig.state.writeLineIndex, 0);
    EXPECT_EQ(rig.shell.bottomText, "Device writing canceled");
    EXPECT_EQ(rig.shell.bottomColour, status_colour::kError);
    EXPECT_FALSE(rig.shell.progressOpen);
    rig.loop.advance(1000);  // "reset" follows the pause after "exit"
    // The order matters as well as the content: "exit" leaves the configuration mode before
    // "reset" is sent. The canceled read above sends "exit" alone.
    EXPECT_EQ(rig.takeWritten(), (std::vector<std::string>{"exit\r\n", "reset\r\n"}));
    EXPECT_TRUE(rig.state.reconnectAfterReset);
}

}  // namespace
}  // namespace ostrel::test
