#include "cloud/relay/NetworkStartup.h"

#include "core/DebugLog.h"
#include "platform/LoopScheduler.h"
#include "support/RecordingShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ostrel::NetworkAdapter;
using ostrel::NetworkInfo;
using ostrel::NetworkStartup;

namespace {

NetworkAdapter adapter(const std::string& name, const std::string& address, bool up,
                       bool loopback) {
    NetworkAdapter a;
    a.name = name;
    a.description = name;
    a.address = address;
    a.isUp = up;
    a.isLoopback = loopback;
    a.hardwareAddress = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    a.hasHardwareAddress = !loopback;
    return a;
}

TEST(RelayNetworkStartupTest, LogsTheHostAndEveryUpAdapterButLoopback) {
    const std::vector<NetworkAdapter> all{
        adapter("lo", "127.0.0.1", true, true),
        adapter("eth0", "192.0.2.10", true, false),
        adapter("wlan0", "198.51.100.7", false, false),
        adapter("eth1", "203.0.113.5", true, false),
    };
    NetworkInfo info{"bench-pc", "192.0.2.10", NetworkStartup::recordedAdapters(all)};
    EXPECT_EQ(NetworkStartup::logLines(info),
              (std::vector<std::string>{
                  "IP Init (bench-pc, 192.0.2.10)",
                  "IP Adapter #0: 192.0.2.10 / 00:1A:2B:3C:4D:5E - eth0 [eth0]",
                  "IP Adapter #1: 203.0.113.5 / 00:1A:2B:3C:4D:5E - eth1 [eth1]",
              }));
}

TEST(RelayNetworkStartupTest, AtMostSixteenAdaptersAndHundredCharacterNames) {
    std::vector<NetworkAdapter> all;
    for (int i = 0; i < 20; ++i)
        all.push_back(adapter(std::string(120, 'n'), "10.0.0." + std::to_string(i), true, false));
    const NetworkInfo info{"h", "", NetworkStartup::recordedAdapters(all)};
    ASSERT_EQ(info.adapters.size(), NetworkStartup::kMaxRecordedAdapters);
    const std::vector<std::string> lines = NetworkStartup::logLines(info);
    ASSERT_EQ(lines.size(), 17U);
    EXPECT_EQ(lines[16], "IP Adapter #15: 10.0.0.15 / 00:1A:2B:3C:4D:5E - " +
                             std::string(100, 'n') + " [" + std::string(100, 'n') + "]");
}

TEST(RelayNetworkStartupTest, StartUpSucceedsAndWritesTheIpLog) {
    ostrel::test::TempDir dir;
    dir.write("init.ini", "[DEBUG]\nIp=1\nFormat=16\n");
    dir.write("route", "Iface\tDestination\tGateway \tFlags\n");
    ostrel::Settings settings{ostrel::SettingsFiles{"", dir.file("init.ini"), "", ""}};
    ostrel::test::RecordingShell shell;
    ostrel::LoopScheduler loop{ostrel::LoopScheduler::Time::Virtual};
    ostrel::DebugLog log{settings, dir.str(), shell, loop.clock()};
    log.setUp();
    log.open(false, nullptr);
    NetworkStartup network(&log);
    EXPECT_TRUE(network.start(dir.file("route")));
    EXPECT_TRUE(network.isReady());
    log.close(false);
    const std::string text = ostrel::test::TempDir::read(log.fileName(ostrel::LogKind::Ip));
    EXPECT_EQ(text.rfind("IP Init (" + network.info().hostName + ", ", 0), 0U) << text;
    for (const NetworkAdapter& a : network.info().adapters) EXPECT_FALSE(a.isLoopback);
}

}  // namespace
