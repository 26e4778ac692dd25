// Where linkSCOUT's logs go: the daily logs under the user's state folder (made for the user
// alone, only when a log is switched on), never the folder the program was started from; the
// single files of SeparateLog=0 beside the init.ini that asked for them.
#include "discovery/protocol/ScoutCore.h"
#include "discovery/protocol/ScoutLogFolder.h"
#include "platform/LoopScheduler.h"
#include "support/QuietShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>

namespace ostrel::scout {
namespace {

using ostrel::test::TempDir;
namespace fs = std::filesystem;

TEST(ScoutLogFolder, StateFolderOfTheUser) {
    struct Case {
        const char* home;
        const char* xdgStateHome;
        const char* folder;
    };
    const std::vector<Case> cases{
        {"/home/ana", "", "/home/ana/.local/state/ostrel"},
        {"/home/ana/", "", "/home/ana/.local/state/ostrel"},
        {"/home/ana", "/var/state", "/var/state/ostrel"},
        {"/home/ana", "/var/state//", "/var/state/ostrel"},
        {"/home/ana", "state", "/home/ana/.local/state/ostrel"},  // relative: not a valid value
        {"", "/var/state", "/var/state/ostrel"},
        {"", "", ""},
        {"ana", "", ""},  // a home that is no absolute path names no folder
    };
    for (const Case& c : cases)
        EXPECT_EQ(stateFolderFor(c.home, c.xdgStateHome), c.folder)
            << "home '" << c.home << "', XDG_STATE_HOME '" << c.xdgStateHome << "'";
}

// Every path below the folder, relative to it.
std::set<std::string> contentsOf(const fs::path& folder) {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec))
        out.insert(fs::relative(e.path(), folder).string());
    return out;
}

mode_t permissionsOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// One start and stop of the core in a current directory holding the init.ini text.
void runOnce(const TempDir& current, const std::string& stateDir, const std::string& ini) {
    current.write("init.ini", ini);
    LoopScheduler loop(LoopScheduler::Time::Virtual);
    ostrel::test::QuietShell shell;
    ScoutOptions o;
    o.workDir = current.str();
    o.stateDir = stateDir;
    o.adapters = [] { return std::vector<NetworkAdapter>{}; };
    ScoutCore core(loop, shell, loop.clock(), std::move(o));
    core.startUp();
    core.shutDown();
}

TEST(ScoutLogFolder, LogsLeaveTheCurrentDirectoryAlone) {
    struct Case {
        const char* ini;
        std::set<std::string> inCurrent;  // besides init.ini
        bool stateFolderMade;
    };
    const std::vector<Case> cases{
        {"[DEBUG]\nIp=1\n", {}, true},
        {"[DEBUG]\nHttp=1\nSeparateLog=1\n", {}, true},
        {"", {}, false},  // nothing switched on: no folder anywhere
        {"[DEBUG]\nIp=8\n", {}, false},
        {"[DEBUG]\nIp=1\nSeparateLog=0\n", {"ipdebug.log"}, false},
    };
    for (const Case& c : cases) {
        TempDir current, state;
        const fs::path scoutState = state.path() / "ostrel" / "linkscout";
        runOnce(current, scoutState.string(), c.ini);
        std::set<std::string> expected = c.inCurrent;
        expected.insert("init.ini");
        EXPECT_EQ(contentsOf(current.path()), expected) << c.ini;
        EXPECT_EQ(fs::exists(scoutState), c.stateFolderMade) << c.ini;
    }
}

TEST(ScoutLogFolder, DailyLogsGoToAPrivateStateFolder) {
    TempDir current, state;
    const fs::path scoutState = state.path() / "ostrel" / "linkscout";
    runOnce(current, scoutState.string(), "[DEBUG]\nIp=1\n");
    EXPECT_EQ(permissionsOf(state.path() / "ostrel"), 0700u);
    EXPECT_EQ(permissionsOf(scoutState), 0700u);
    std::string log;
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(scoutState / "LOG" / "ipdebug", ec))
        log += TempDir::read(f.path().string());
    EXPECT_NE(log.find("*** START PROGRAM ***"), std::string::npos) << log;
    EXPECT_NE(log.find("IP Close"), std::string::npos) << log;
    EXPECT_NE(log.find("*** STOP PROGRAM ***"), std::string::npos) << log;
}

// A user without a home has no state folder: the logs stay where they always were.
TEST(ScoutLogFolder, WithoutAStateFolderTheLogsStayInTheCurrentDirectory) {
    TempDir current;
    runOnce(current, "", "[DEBUG]\nIp=1\n");
    EXPECT_TRUE(fs::is_directory(current.path() / "LOG" / "ipdebug"));
}

}  // namespace
}  // namespace ostrel::scout
