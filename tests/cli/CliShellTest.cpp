#include "cli/CliShell.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ostrel::cli {
namespace {

TEST(CliShell, StatusLinesAndMessagesGoToTheErrorStream) {
    std::ostringstream err;
    CliShell shell(err, false);
    shell.setVerbosity(Verbosity::Verbose);
    shell.setBottomStatus(status_colour::kSuccess, "Read device is successful");
    shell.setBottomStatus(status_colour::kPlain, "");
    shell.setTopStatus(status_colour::kError, "Change device password!");
    shell.setTopStatus(status_colour::kError, "Change device password!");  // shown once
    EXPECT_FALSE(shell.sawError());
    shell.showStatus({StatusEvent::InvalidFilePassword});
    EXPECT_TRUE(shell.sawError());
    EXPECT_EQ(
        err.str(),
        "Read device is successful\nChange device password!\nerror: Invalid file password!\n");
    shell.jobFinished(JobResult{1, JobOutcome::Succeeded, "Read device is successful", {}});
    shell.jobFinished(JobResult{2, JobOutcome::Failed, "Wrong device password!", {}});
    ASSERT_NE(shell.resultOf({1}), nullptr);
    EXPECT_TRUE(shell.resultOf({1})->succeeded());
    EXPECT_EQ(shell.resultOf({1, 2})->job, 2) << "the last result of the jobs asked for";
    EXPECT_EQ(shell.resultOf({3}), nullptr);
}

// The tests run without a terminal: a question is answered yes by --yes and refused otherwise,
// with an error line that names it and the flag. A notice needs no answer either way.
TEST(CliShell, QuestionsAreAnsweredByTheFlagOrRefused) {
    struct Case {
        MessageButtons buttons;
        Answer withYes, without;
    };
    const Case cases[] = {
        {MessageButtons::YesNo, Answer::Yes, Answer::No},
        {MessageButtons::YesNoCancel, Answer::Yes, Answer::Cancel},
        {MessageButtons::OkCancel, Answer::Ok, Answer::Cancel},
        {MessageButtons::RetryCancel, Answer::Retry, Answer::Cancel},
        {MessageButtons::Ok, Answer::Ok, Answer::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        std::ostringstream err;
        CliShell shell(err, false);
        shell.setVerbosity(Verbosity::Verbose);
        EXPECT_EQ(shell.messageBox("Sure?", "Write device", c.buttons, MessageIcon::Question),
                  c.without);
        EXPECT_EQ(shell.sawError(), isQuestion(c.buttons)) << "a refusal is an error";
        shell.setAssumeYes(true);
        EXPECT_EQ(shell.messageBox("Sure?", "Write device", c.buttons, MessageIcon::Question),
                  c.withYes);
        if (isQuestion(c.buttons)) {
            EXPECT_EQ(err.str(),
                      "error: Write device: Sure? Not answered: no terminal to ask; give --yes to "
                      "answer yes.\nWrite device: Sure? yes\n");
        } else {
            EXPECT_EQ(err.str(), "Write device: Sure?\nWrite device: Sure?\n");
        }
    }
}

// The engine's reports are errors by their event: a failure on the bottom line is the job's
// error line; the password lines on the top are shown but leave the error to the job's result.
TEST(CliShell, TheEnginesFailuresAreErrorsByTheirEvent) {
    struct Case {
        StatusReport report;
        const char* shown;
        bool error;
    };
    const Case cases[] = {
        {{StatusEvent::ReadSucceeded}, "Read device is successful\n", false},
        {{StatusEvent::BottomCleared}, "", false},
        {{StatusEvent::WrongDevicePassword}, "Wrong device password!\n", false},
        {{StatusEvent::ChangeDevicePassword}, "Change device password!\n", false},
        {{StatusEvent::FirmwareUnchanged},
         "error: The firmware has not changed, the upgarde failed!\n",
         true},
        {{StatusEvent::DeviceWentAway, "The device went away during the read; nothing was stored."},
         "error: The device went away during the read; nothing was stored.\n",
         true},
    };
    for (const Case& c : cases) {
        std::ostringstream err;
        CliShell shell(err, false);
        shell.setVerbosity(Verbosity::Verbose);  // the top line is shown in verbose runs only
        shell.showStatus(c.report);
        EXPECT_EQ(err.str(), c.shown);
        EXPECT_EQ(shell.sawError(), c.error) << c.shown;
    }
}

TEST(CliShell, AnErrorBoxIsAnErrorLine) {
    std::ostringstream err;
    CliShell shell(err, false);
    EXPECT_EQ(shell.messageBox("Done", "T", MessageButtons::Ok, MessageIcon::Error), Answer::Ok);
    EXPECT_TRUE(shell.sawError());
    EXPECT_EQ(err.str(), "error: T: Done\n");
}

// The core asks through the Shell's prompt: the spelling the core uses reaches the same answer.
TEST(CliShell, TheCoreSpellingAsksThePrompt) {
    std::ostringstream err;
    CliShell shell(err, false);
    Shell& core = shell;
    EXPECT_EQ(&core.prompt(), static_cast<Prompt*>(&shell));
    EXPECT_EQ(
        core.messageBox("Sure?", "Write device", MessageButtons::YesNo, MessageIcon::Question),
        Answer::No);
    shell.answerOpenFile("in.qxf");
    EXPECT_EQ(core.chooseOpenFile({}), "in.qxf");
}

TEST(CliShell, ProgressIsABarOnATerminalAndLinesOtherwise) {
    std::ostringstream plain;
    CliShell lines(plain, false);
    lines.openProgress(ProgressKind::Read, {});
    // 0 is printed, 5 is not, 12 is, and 19 is not, being just 7 above the last line and in the
    // same ten. 50 and 100 follow.
    for (int p : {0, 5, 12, 19, 50, 100}) lines.setProgress(p);
    lines.closeProgress();
    EXPECT_EQ(plain.str(), "progress 0%\nprogress 12%\nprogress 50%\nprogress 100%\n");

    std::ostringstream tty;
    CliShell bar(tty, true);
    bar.openProgress(ProgressKind::Write, {});
    bar.setProgress(50);
    bar.setBottomStatus(status_colour::kSuccess, "Write device is successful");
    // The bar is 40 cells wide, so 50% fills 20 of them. The carriage return lets the next update
    // overwrite it, and a status line first ends the bar's line so that the two do not run
    // together.
    EXPECT_EQ(tty.str(), "\r[" + std::string(20, '#') + std::string(20, ' ') +
                             "] 50%\nWrite device is successful\n");
}

TEST(CliShell, FilePasswordFlagAnswersOnceAndDialogsAnswerWithTheGivenNames) {
    std::ostringstream err;
    CliShell shell(err, false);
    shell.setFilePassword("secret");
    // The password is used up by the first question. The second one gets no value, so a wrong
    // password cannot be offered again and again.
    EXPECT_EQ(shell.askPassword(PasswordPrompt::FilePassword), "secret");
    EXPECT_EQ(shell.askPassword(PasswordPrompt::FilePassword),
              std::nullopt);  // no terminal: Cancel
    EXPECT_EQ(shell.askPassword(PasswordPrompt::Login), std::nullopt);
    shell.answerSaveFile("out.qxf");
    // The name given beforehand also serves one dialog; after that an empty string is returned.
    // The open dialog was given no name, so it returns an empty string at once.
    EXPECT_EQ(shell.chooseSaveFile({}), "out.qxf");
    EXPECT_EQ(shell.chooseSaveFile({}), "");
    EXPECT_EQ(shell.chooseOpenFile({}), "");
}

// One job's calls as the engine and a command make them, shown by each verbosity: quiet only
// the errors, a default run the outcome and what the user needs, verbose everything.
TEST(CliShell, VerbosityChoosesTheLines) {
    const auto runJob = [](CliShell& shell) {
        shell.setAssumeYes(true);
        shell.showStatus({StatusEvent::Connected});
        shell.showStatus({StatusEvent::ChangeDevicePassword});
        shell.showStatus({StatusEvent::ReadInProgress});
        shell.messageBox("Sure?", "Read", MessageButtons::YesNo, MessageIcon::Question);
        shell.openProgress(ProgressKind::Read, {});
        shell.setProgress(100);
        shell.closeProgress();
        shell.showStatus({StatusEvent::FileLoaded});
        shell.showStatus({StatusEvent::ReadSucceeded});
        shell.setBottomStatus(status_colour::kPlain, "Autosaved a.qxf");
        shell.messageBox("Note", "Read", MessageButtons::Ok, MessageIcon::Warning);
        shell.showStatus({StatusEvent::InvalidFilePassword});
        shell.messageBox("Broken", "Read", MessageButtons::Ok, MessageIcon::Error);
        shell.showStatus({StatusEvent::Disconnected});
    };
    struct Case {
        Verbosity verbosity;
        const char* shown;
    };
    const Case cases[] = {
        {Verbosity::Quiet, "error: Invalid file password!\nerror: Read: Broken\n"},
        {Verbosity::Normal,
         "progress 100%\nRead device is successful\nAutosaved a.qxf\nRead: Note\n"
         "error: Invalid file password!\nerror: Read: Broken\n"},
        {Verbosity::Verbose,
         "Device is connected\nChange device password!\nReading parameters in progress...\n"
         "Read: Sure? yes\nprogress 100%\nFile loaded\nRead device is successful\n"
         "Autosaved a.qxf\nRead: Note\nerror: Invalid file password!\nerror: Read: Broken\n"
         "Device is disconnected\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream err;
        CliShell shell(err, false);
        shell.setVerbosity(c.verbosity);
        runJob(shell);
        EXPECT_EQ(err.str(), c.shown);
        EXPECT_TRUE(shell.sawError());
        EXPECT_EQ(shell.lastError(), "Read: Broken");
    }
}

// The device's console output on a stream that is no terminal: control bytes escaped, its
// lines kept as lines.
TEST(CliShell, ConsoleTextIsEscapedWhenNotATerminal) {
    struct Case {
        std::string text, escaped;
    };
    const Case cases[] = {
        {"status\r\nOK\r\n", "status\nOK\n"},
        {"\x1B[2Jwiped\n", "\\x1B[2Jwiped\n"},
        {"over\rwrite", "over\\x0Dwrite\n"},
        {"a\tb", "a\\x09b\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream escaped, raw, hidden;
        CliShell piped(escaped, false), terminal(raw, true), off(hidden, false);
        piped.setShowConsole(true, true);
        terminal.setShowConsole(true, false);
        piped.showConsoleText(c.text);
        terminal.showConsoleText(c.text);
        off.showConsoleText(c.text);
        EXPECT_EQ(escaped.str(), c.escaped) << testing::PrintToString(c.text);
        EXPECT_EQ(raw.str().substr(0, c.text.size()), c.text);
        EXPECT_EQ(hidden.str(), "") << "shown without --console";
    }
}

// A command's reason ends the engine's failure line, only for the failures it knows a reason
// for.
TEST(CliShell, AFailureReasonEndsTheSameLine) {
    std::ostringstream err;
    CliShell shell(err, false);
    shell.setFailureReason([](const StatusReport& report) {
        return report.event == StatusEvent::FirmwareFailed ? std::string("No drive.") : "";
    });
    shell.showStatus({StatusEvent::FirmwareFailed});
    shell.showStatus({StatusEvent::FirmwareUnchanged});
    EXPECT_EQ(err.str(),
              "error: Upgrade failed! No drive.\n"
              "error: The firmware has not changed, the upgarde failed!\n");
    EXPECT_TRUE(shell.sawEvent(StatusEvent::FirmwareFailed));
    shell.clearError();
    EXPECT_FALSE(shell.sawEvent(StatusEvent::FirmwareFailed));
}

}  // namespace
}  // namespace ostrel::cli
