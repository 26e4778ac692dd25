/*
 * Drives CliShell directly, without a device or a child process, and checks what it prints and
 * answers in the place of a window. Status lines, questions and progress are written to the stream
 * given to the constructor, whose second argument says whether that stream is a terminal. Answers
 * come from values set beforehand, such as the --yes flag, the file password and the file names.
 * The shell also remembers errors and job results, so that a caller can ask for them afterwards.
 */
#include "cli/CliShell.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ostrel::cli {
namespace {

TEST(CliShell, StatusLinesAndMessagesGoToTheErrorStream) {
    std::ostringstream err;
    CliShell shell(err, false);
    shell.setBottomStatus(status_colour::kSuccess, "Read device is successful");
    // An empty text adds no line to the output, as the expected string below shows.
    shell.setBottomStatus(status_colour::kPlain, "");
    shell.setTopStatus(status_colour::kError, "Change device password!");
    shell.setTopStatus(status_colour::kError, "Change device password!");  // shown once
    // An error colour in the top line does not count as an error. In the bottom line it does, and
    // the text also gets the prefix "error: ".
    EXPECT_FALSE(shell.sawError());
    shell.setBottomStatus(status_colour::kError, "Invalid file password!");
    EXPECT_TRUE(shell.sawError());
    EXPECT_EQ(
        err.str(),
        "Read device is successful\nChange device password!\nerror: Invalid file password!\n");
    shell.jobFinished(JobResult{1, JobOutcome::Succeeded, "Read device is successful", {}});
    shell.jobFinished(JobResult{2, JobOutcome::Failed, "Wrong device password!", {}});
    // Checked for null first because the next lines use the pointer; a job without a result gives
    // null, as job 3 does below.
    ASSERT_NE(shell.resultOf({1}), nullptr);
    EXPECT_TRUE(shell.resultOf({1})->succeeded());
    EXPECT_EQ(shell.resultOf({1, 2})->job, 2) << "the last result of the jobs asked for";
    EXPECT_EQ(shell.resultOf({3}), nullptr);
}

TEST(CliShell, QuestionsAreAnsweredByTheFlag) {
    std::ostringstream err;
    CliShell shell(err, false);
    // Without a terminal and without --yes a question is answered no.
    EXPECT_EQ(
        shell.messageBox("Sure?", "Write device", MessageButtons::YesNo, MessageIcon::Question),
        Answer::No);
    // The refusing answer depends on the buttons: No for YesNo, Cancel for OkCancel.
    EXPECT_EQ(shell.messageBox("Go?", "T", MessageButtons::OkCancel, MessageIcon::Question),
              Answer::Cancel);
    shell.setAssumeYes(true);
    EXPECT_EQ(
        shell.messageBox("Sure?", "Write device", MessageButtons::YesNo, MessageIcon::Question),
        Answer::Yes);
    EXPECT_EQ(shell.messageBox("Go?", "T", MessageButtons::OkCancel, MessageIcon::Question),
              Answer::Ok);
    // A message with a lone Ok button has nothing to decide and returns Ok, but its error icon
    // still makes sawError() true.
    EXPECT_EQ(shell.messageBox("Done", "T", MessageButtons::Ok, MessageIcon::Error), Answer::Ok);
    EXPECT_TRUE(shell.sawError());
    EXPECT_NE(err.str().find("Write device: Sure? no (give --yes to answer yes)\n"),
              std::string::npos);
    EXPECT_NE(err.str().find("error: T: Done\n"), std::string::npos);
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

}  // namespace
}  // namespace ostrel::cli
