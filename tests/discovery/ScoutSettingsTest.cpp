// linkSCOUT's init.ini in the current directory: missing, hostile or oversized files give the
// defaults, and nothing is written back.
#include "discovery/protocol/DiscoverySettings.h"
#include "discovery/protocol/ScoutCore.h"
#include "platform/LoopScheduler.h"
#include "support/QuietShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace ostrel::scout {
namespace {

using ostrel::test::TempDir;

NetworkAdapter privateAdapter(const char* address, const char* gateway) {
    NetworkAdapter a;
    a.name = a.description = "eth0";
    a.address = address;
    a.netmask = "255.255.255.0";
    a.gateway = gateway;
    a.isUp = true;
    return a;
}

// Copies of what a core settled on, so the tests can check it after the core is gone.
struct Started {
    std::string localAddress;
    bool gatewayFilter;
    int answerPort;
};

Started startWith(const TempDir& dir, bool allAdapters = false) {
    LoopScheduler loop(LoopScheduler::Time::Virtual);
    ostrel::test::QuietShell shell;
    ScoutOptions o;
    o.workDir = dir.str();
    o.adapters = [] {
        return std::vector<NetworkAdapter>{privateAdapter("192.168.7.5", "0.0.0.0"),
                                           privateAdapter("192.168.8.5", "192.168.8.1")};
    };
    ScoutCore core(loop, shell, loop.clock(), std::move(o));
    // Has to come before startUp(), which makes the default choice of address.
    if (allAdapters) core.allowAllAdapters();
    core.startUp();
    // Read while the core is still running; the port goes through answerPortFor, so s holds the
    // number after any fallback, not the text of the setting.
    Started s{core.localAddress(), core.gatewayFilter(),
              answerPortFor(core.settings().get(kAnswerPort))};
    core.shutDown();
    return s;
}

TEST(ScoutSettings, MissingFileGivesTheDefaults) {
    TempDir dir;
    const Started s = startWith(dir);
    EXPECT_EQ(s.localAddress, "192.168.8.5");  // the first with a gateway
    EXPECT_TRUE(s.gatewayFilter);
    EXPECT_EQ(s.answerPort, 61101);
    EXPECT_FALSE(std::filesystem::exists(dir.file("init.ini")));
}

TEST(ScoutSettings, HostileValuesAreCutOrFallBack) {
    struct Case {
        std::string ini;
        std::string localAddress;
        bool gatewayFilter;
        int answerPort;
    };
    // Text, 99999 (above 65535) and -3 all fall back to 61101, while 61200 is taken. A LocalIP of
    // 5000 nines is cut to 21 characters and kept, though it is no address. The case with raw
    // bytes passes its length because it begins with a zero byte, where a plain C string would
    // end.
    const std::vector<Case> cases{
        {"[BROADCAST]\nPort=abc\n", "192.168.8.5", true, 61101},
        {"[BROADCAST]\nPort=99999\n", "192.168.8.5", true, 61101},
        {"[BROADCAST]\nPort=-3\n", "192.168.8.5", true, 61101},
        {"[BROADCAST]\nPort=61200\n[SERVER]\nIsGateway=0\n", "192.168.7.5", false, 61200},
        {"[SERVER]\nLocalIP=" + std::string(5000, '9') + "\n", std::string(21, '9'), true, 61101},
        {std::string("\x00\xFF[SERVER\n=\n[[]]\nLocalIP\n", 24), "192.168.8.5", true, 61101},
        {"[SERVER]\nLocalIP=\"10.0.0.9\"\n", "10.0.0.9", true, 61101},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("init.ini", c.ini);
        const Started s = startWith(dir);
        // Only the first 40 characters go into the message, or the case with 5000 digits would
        // flood it.
        EXPECT_EQ(s.localAddress, c.localAddress) << c.ini.substr(0, 40);
        EXPECT_EQ(s.gatewayFilter, c.gatewayFilter) << c.ini.substr(0, 40);
        EXPECT_EQ(s.answerPort, c.answerPort) << c.ini.substr(0, 40);
        EXPECT_EQ(TempDir::read(dir.file("init.ini")), c.ini) << "init.ini was written";
    }
}

// --all-adapters does for one run what IsGateway=0 does: the default choice takes the first
// private adapter, gateway or not, and the filter starts off. A LocalIP still wins.
TEST(ScoutSettings, AllAdaptersTurnsTheGatewayFilterOff) {
    struct Case {
        std::string ini;
        bool allAdapters;
        std::string localAddress;
        bool gatewayFilter;
    };
    const std::vector<Case> cases{
        {"", false, "192.168.8.5", true},
        {"", true, "192.168.7.5", false},
        {"[SERVER]\nIsGateway=0\n", false, "192.168.7.5", false},
        {"[SERVER]\nIsGateway=0\n", true, "192.168.7.5", false},
        {"[SERVER]\nIsGateway=1\n", true, "192.168.7.5", false},
        {"[SERVER]\nLocalIP=10.0.0.9\n", true, "10.0.0.9", false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // An empty text stands for no init.ini at all, not for an empty file.
        if (!c.ini.empty()) dir.write("init.ini", c.ini);
        const Started s = startWith(dir, c.allAdapters);
        EXPECT_EQ(s.localAddress, c.localAddress) << c.ini << c.allAdapters;
        EXPECT_EQ(s.gatewayFilter, c.gatewayFilter) << c.ini << c.allAdapters;
    }
}

TEST(ScoutSettings, AnOversizedFileCountsAsMissing) {
    TempDir dir;
    dir.write("init.ini", "[SERVER]\nLocalIP=10.1.1.1\n" + std::string(9 * 1024 * 1024, 'x'));
    EXPECT_EQ(startWith(dir).localAddress, "192.168.8.5");
}

}  // namespace
}  // namespace ostrel::scout
