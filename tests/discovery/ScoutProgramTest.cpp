// The linkscout program itself: one running window (a second start raises it and ends with 0),
// start-up with init.ini in the current directory and the logs in the user's state folder, and
// the exit codes and lines of the command line. LocalIP=127.0.0.1 keeps every run here from
// sending anything.
#include "ChildProcesses.h"
#include "core/VersionText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

namespace ostrel::scout::test {
namespace {

using ostrel::test::TempDir;
// Starts the built program as child processes and judges it from outside, by exit code, error
// text, log and socket file. withEnvironment gives each test its own runtime folder, so a start
// can meet only an instance from the same test. The single-instance test keeps one process in the
// background and has to see its socket before it starts the second.
const std::string kLinkScout = OSTREL_PROGRAM_DIR "/linkscout";

// The runtime folder also holds the state folder ($XDG_STATE_HOME), so no run touches the
// user's own.
std::vector<std::string> withEnvironment(const TempDir& runtime, std::vector<std::string> args) {
    std::vector<std::string> argv{"env", "XDG_RUNTIME_DIR=" + runtime.str(),
                                  "XDG_STATE_HOME=" + runtime.file("state"),
                                  "QT_QPA_PLATFORM=offscreen", kLinkScout};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::filesystem::path scoutStateOf(const TempDir& runtime) {
    return runtime.path() / "state" / "ostrel" / "linkscout";
}

std::string ipLogOf(const std::filesystem::path& logRoot) {
    std::string all;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(logRoot / "LOG" / "ipdebug", ec))
        all += TempDir::read(f.path().string());
    return all;
}

std::vector<std::string> namesIn(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    return names;
}

TEST(LinkScoutProgram, ASecondStartRaisesTheFirstAndEndsWithZero) {
    TempDir runtime, work, outputs;
    work.write("init.ini", "[SERVER]\nLocalIP=127.0.0.1\n[DEBUG]\nIp=1\n");
    BackgroundCommand first(withEnvironment(runtime, {}), outputs.file("first.txt"), work.str());
    const std::string socket = runtime.file("linkSCOUT v26.0604");
    ASSERT_TRUE(waitForPath(socket)) << "the first instance does not listen\n"
                                     << TempDir::read(outputs.file("first.txt"));

    const CommandRun second = runCommand(withEnvironment(runtime, {}), work.str());
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(first.isRunning());

    const std::string log = ipLogOf(scoutStateOf(runtime));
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
    for (const Case& c : {Case{{"--list", "--timeout", "soon"}, 2, "not a number of seconds"},
                          Case{{"--reset", "02:1A"}, 2, "12 hexadecimal digits"},
                          Case{{"--reset", "0x021A3456789C"}, 2, "12 hexadecimal digits"},
                          Case{{"--frobnicate"}, 2, "unknown argument"},
                          Case{{"--all-adapters", "--json"}, 2, "go with --list"},
                          Case{{"--list"}, 1, "nothing is searched on 127.0.0.1"},
                          Case{{"--reset", "021A3456789C", "--all-adapters"}, 1, "127.0.0.1"}}) {
        const CommandRun r = runCommand(withEnvironment(runtime, c.args), work.str());
        EXPECT_EQ(r.exitCode, c.exitCode) << testing::PrintToString(c.args) << r.err;
        EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << "the failure line starts with error:\n"
                                                 << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST(LinkScoutProgram, VersionAndHelp) {
    TempDir runtime, work;
    const CommandRun version = runCommand(withEnvironment(runtime, {"--version"}), work.str());
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, "linkscout " + std::string(kVersionText) + "\n");
    EXPECT_TRUE(version.err.empty()) << version.err;

    const CommandRun help = runCommand(withEnvironment(runtime, {"--help"}), work.str());
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_NE(help.out.find("--all-adapters"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
}

// Without a display the window cannot open: one line says so, instead of Qt's abort.
TEST(LinkScoutProgram, NoDisplayIsOneLineNotACrash) {
    TempDir runtime, work;
    const CommandRun r = runCommand(
        {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
         "XDG_RUNTIME_DIR=" + runtime.str(), "XDG_STATE_HOME=" + runtime.file("state"), kLinkScout},
        work.str());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err.rfind("error: the window needs a graphical session", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// A run leaves the folder it was started from as it found it: the logs go to the state folder
// ($XDG_STATE_HOME, else ~/.local/state), and without init.ini nothing is made at all.
TEST(LinkScoutProgram, ARunWritesNothingInTheCurrentDirectory) {
    struct Case {
        std::string ini;  // empty: no init.ini
        std::vector<std::string> args;
    };
    for (const Case& c :
         {Case{"", {"--version"}}, Case{"", {"--frobnicate"}},
          Case{"[SERVER]\nLocalIP=127.0.0.1\n", {"--list"}},
          Case{"[SERVER]\nLocalIP=127.0.0.1\n[DEBUG]\nIp=27\nHttp=1\nSerial=1\nSql=1\n",
               {"--list"}},
          Case{"[SERVER]\nLocalIP=127.0.0.1\n[DEBUG]\nIp=27\n", {"--reset", "021A3456789C"}}}) {
        TempDir runtime, scratch;
        if (!c.ini.empty()) scratch.write("init.ini", c.ini);
        const std::vector<std::string> before = namesIn(scratch);
        const CommandRun r = runCommand(withEnvironment(runtime, c.args), scratch.str());
        EXPECT_NE(r.exitCode, -1);
        EXPECT_EQ(namesIn(scratch), before) << c.ini << testing::PrintToString(c.args);
        if (c.ini.find("Ip=27") != std::string::npos) {
            EXPECT_NE(ipLogOf(scoutStateOf(runtime)).find("IP Close"), std::string::npos)
                << "the log went elsewhere\n"
                << c.ini;
        }
    }
}

// Without $XDG_STATE_HOME the state folder is ~/.local/state.
TEST(LinkScoutProgram, LogsGoToTheHomesStateFolderByDefault) {
    TempDir runtime, home, work;
    work.write("init.ini", "[SERVER]\nLocalIP=127.0.0.1\n[DEBUG]\nIp=1\n");
    const CommandRun r = runCommand({"env", "-u", "XDG_STATE_HOME", "HOME=" + home.str(),
                                     "XDG_RUNTIME_DIR=" + runtime.str(), kLinkScout, "--list"},
                                    work.str());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::string log = ipLogOf(home.path() / ".local" / "state" / "ostrel" / "linkscout");
    EXPECT_NE(log.find("*** START PROGRAM ***"), std::string::npos) << log;
}

// SeparateLog=0 asks for one file per kind in the working directory: beside init.ini.
TEST(LinkScoutProgram, SingleLogFilesStayBesideInitIni) {
    TempDir runtime, work;
    work.write("init.ini", "[SERVER]\nLocalIP=127.0.0.1\n[DEBUG]\nIp=1\nSeparateLog=0\n");
    const CommandRun r = runCommand(withEnvironment(runtime, {"--list"}), work.str());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(TempDir::read(work.file("ipdebug.log")).find("IP Close"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(runtime.path() / "state"));
}

}  // namespace
}  // namespace ostrel::scout::test
