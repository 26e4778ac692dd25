// The linkscout program itself: one running window (a second start raises it and ends with 0),
// start-up with init.ini in the current directory, and the exit codes of the command line.
// LocalIP=127.0.0.1 keeps every run here from sending anything.
#include "ChildProcesses.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ostrel::scout::test {
namespace {

using ostrel::test::TempDir;
// Starts the built program as child processes and judges it from outside, by exit code, error
// text, log and socket file. withEnvironment gives each test its own runtime folder, so a start
// can meet only an instance from the same test. The single-instance test keeps one process in the
// background and has to see its socket before it starts the second.
const std::string kLinkScout = OSTREL_PROGRAM_DIR "/linkscout";

// Both starts have to get the same runtime folder to find each other. The offscreen platform lets
// Qt run without a display.
std::vector<std::string> withEnvironment(const TempDir& runtime, std::vector<std::string> args) {
    std::vector<std::string> argv{"env", "XDG_RUNTIME_DIR=" + runtime.str(),
                                  "QT_QPA_PLATFORM=offscreen", kLinkScout};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// With the error code a missing folder yields an empty text instead of an exception, and the
// caller's check then fails with a message.
std::string ipLogOf(const TempDir& work) {
    std::string all;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(work.path() / "LOG" / "ipdebug", ec))
        all += TempDir::read(f.path().string());
    return all;
}

TEST(LinkScoutProgram, ASecondStartRaisesTheFirstAndEndsWithZero) {
    TempDir runtime, work, outputs;
    work.write("init.ini", "[SERVER]\nLocalIP=127.0.0.1\n[DEBUG]\nIp=1\n");
    BackgroundCommand first(withEnvironment(runtime, {}), outputs.file("first.txt"), work.str());
    const std::string socket = runtime.file("linkSCOUT v26.0604");
    // Without this wait the second process could start before the first listens and would find no
    // one to raise.
    ASSERT_TRUE(waitForPath(socket)) << "the first instance does not listen\n"
                                     << TempDir::read(outputs.file("first.txt"));

    const CommandRun second = runCommand(withEnvironment(runtime, {}), work.str());
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(first.isRunning());

    const std::string log = ipLogOf(work);
    EXPECT_NE(log.find("*** START PROGRAM ***"), std::string::npos) << log;
    EXPECT_NE(log.find(", 127.0.0.1)"), std::string::npos) << log;
    EXPECT_EQ(log.find("Broadcast"), std::string::npos) << log;
}

TEST(LinkScoutProgram, ExitCodesOfTheCommandLine) {
    TempDir runtime, work;
    work.write("init.ini", "[SERVER]\nLocalIP=127.0.0.1\n");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* message;  // in the error output
    };
    // Code 2 stands for arguments that are refused, 1 for a valid request that could not be
    // carried out.
    for (const Case& c :
         {Case{{"--list", "--timeout", "soon"}, 2, "not a number of seconds"},
          Case{{"--reset", "02:1A"}, 2, "12 hexadecimal digits"},
          Case{{"--frobnicate"}, 2, "unknown argument"},
          Case{{"--list"}, 1, "nothing is searched on 127.0.0.1"}, Case{{"--help"}, 0, ""}}) {
        const CommandRun r = runCommand(withEnvironment(runtime, c.args), work.str());
        EXPECT_EQ(r.exitCode, c.exitCode) << testing::PrintToString(c.args) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace ostrel::scout::test
