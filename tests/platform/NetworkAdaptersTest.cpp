/*
 * Checks how default gateways are read from a route table and how network adapters are listed and
 * filtered. The gateway test uses a fixed table. The listing test sees the adapters of the machine
 * it runs on, so it asserts exact values only for 127.0.0.1.
 */
#include "platform/NetworkAdapters.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

using ostrel::test::TempDir;

namespace {

// /proc/net/route as a little-endian machine prints it.
const char* const kRouteTable =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
    "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
    "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
    "wlan0\t0000000A\t00000000\t0001\t0\t0\t600\t000000FF\t0\t0\t0\n"
    "wlan0\t00000000\tFE01000A\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
    "eth0\t00000000\t0201A8C0\t0003\t0\t0\t200\t00000000\t0\t0\t0\n"
    "tun0\t00000000\t01020304\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"
    "down0\t00000000\t01020304\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"
    "bad0\t00000000\tXYZ\t0003\n"
    "short\n";

TEST(NetworkAdaptersTest, DefaultGatewaysFromTheRouteTable) {
    // The table prints each address as a host integer, so its bytes read backwards here: 0101A8C0
    // is C0 A8 01 01, or 192.168.1.1. On a big-endian machine htonl() changes nothing and the same
    // digits would mean another address.
    if (htonl(1) == 1) GTEST_SKIP() << "the fixture is the little-endian form";
    const auto gateways = ostrel::parseDefaultGateways(kRouteTable);
    // For eth0 the route with metric 100 is expected, not the later one with 200. Flags 0001 (up,
    // no gateway) and 0002 (gateway, not up) rule out tun0 and down0; the malformed lines are
    // skipped.
    const std::map<std::string, std::string> expected{{"eth0", "192.168.1.1"},
                                                      {"wlan0", "10.0.1.254"}};
    EXPECT_EQ(gateways, expected);
    EXPECT_TRUE(ostrel::parseDefaultGateways("").empty());
    // The length of 7 carries the leading zero byte into the parser.
    EXPECT_TRUE(ostrel::parseDefaultGateways(std::string("\0\xff\n\t\t\t\n", 7)).empty());
}

TEST(NetworkAdaptersTest, ListsTheLoopbackAdapterButDoesNotOfferIt) {
    TempDir dir;
    const std::string route = dir.write("route", kRouteTable);
    const auto all = ostrel::listNetworkAdapters(route);
    bool loopbackSeen = false;
    for (const auto& a : all) {
        EXPECT_FALSE(a.name.empty());
        EXPECT_FALSE(a.address.empty());
        if (a.address == "127.0.0.1") {
            loopbackSeen = true;
            EXPECT_TRUE(a.isLoopback);
            EXPECT_EQ(a.netmask, "255.0.0.0");
            EXPECT_EQ(a.gateway, "0.0.0.0");
        }
    }
    EXPECT_TRUE(loopbackSeen);
    for (const auto& a : ostrel::usableAdapters(all)) {
        EXPECT_FALSE(a.isLoopback);
        EXPECT_TRUE(a.isUp);
    }
}

TEST(NetworkAdaptersTest, DottedAddressIsMostSignificantByteFirst) {
    // The argument is in network byte order, hence htonl(). C0, A8, 01 and 25 are 192, 168, 1 and
    // 37.
    EXPECT_EQ(ostrel::dottedAddress(htonl(0xC0A80125)), "192.168.1.37");
    EXPECT_EQ(ostrel::dottedAddress(0), "0.0.0.0");
}

}  // namespace
