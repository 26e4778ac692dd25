// The tests' recording shell answers only what a test scripted: an unscripted question fails
// the test that asked it and is refused, so no test passes on an answer nobody gave.
#include "support/RecordingShell.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

TEST(RecordingShell, AnUnscriptedQuestionFailsTheTestAndIsRefused) {
    struct Case {
        const char* name;
        // Takes the base class, so the question is asked through the same interface as the
        // program's code uses.
        std::function<void(Shell&)> ask;
        std::string refused;
    };
    const Case cases[] = {
        {"yes/no",
         [](Shell& s) {
             // This check runs inside EXPECT_NONFATAL_FAILURE, which accepts exactly one failure.
             // A wrong answer would add a second one and so fail the test.
             EXPECT_EQ(s.messageBox("Sure?", "Write device", MessageButtons::YesNo,
                                    MessageIcon::Question),
                       Answer::No);
         },
         "refused message [Write device] Sure?"},
        {"ok/cancel",
         [](Shell& s) {
             EXPECT_EQ(s.messageBox("Go?", "T", MessageButtons::OkCancel, MessageIcon::Question),
                       Answer::Cancel);
         },
         "refused message [T] Go?"},
        {"password",
         [](Shell& s) { EXPECT_EQ(s.askPassword(PasswordPrompt::FilePassword), std::nullopt); },
         "refused password prompt 1"},
        {"open file",
         [](Shell& s) {
             EXPECT_EQ(s.chooseOpenFile({"Load", "", "", ""}), "");
         },
         "refused choose open [Load]"},
        {"save file",
         [](Shell& s) {
             EXPECT_EQ(s.chooseSaveFile({"Save", "", "", ""}), "");
         },
         "refused choose save [Save]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new shell for each case, so that a call recorded by an earlier one can't satisfy
        // hasCall.
        RecordingShell shell;
        EXPECT_NONFATAL_FAILURE(c.ask(shell), "unscripted");
        EXPECT_TRUE(shell.hasCall(c.refused)) << shell.calls.back();
    }
}

TEST(RecordingShell, ScriptedAnswersComeInOrderAndNoticesTakeNone) {
    RecordingShell shell;
    // The two answers differ, so taking them in the wrong order would show. The Ok notice comes
    // before both questions: had it used up an answer, "A?" would get Yes instead of No.
    shell.answers = {Answer::No, Answer::Yes};
    shell.passwords = {"secret", std::nullopt};
    EXPECT_EQ(shell.messageBox("Done", "T", MessageButtons::Ok, MessageIcon::Information),
              Answer::Ok);
    EXPECT_EQ(shell.messageBox("A?", "T", MessageButtons::YesNo, MessageIcon::Question),
              Answer::No);
    EXPECT_EQ(shell.messageBox("B?", "T", MessageButtons::YesNo, MessageIcon::Question),
              Answer::Yes);
    EXPECT_EQ(shell.askPassword(PasswordPrompt::FilePassword), "secret");
    EXPECT_EQ(shell.askPassword(PasswordPrompt::FilePassword), std::nullopt);  // a scripted Cancel
    // The scripted nullopt above is an answer like any other, so it must not be recorded as a
    // refusal.
    EXPECT_TRUE(shell.callsStartingWith("refused").empty());
}

}  // namespace
}  // namespace ostrel::test
