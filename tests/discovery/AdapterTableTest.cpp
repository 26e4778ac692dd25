// The adapter table: the default choice of the address to search on, the adapter list with its
// "Gateway" filter, and the lines of the log.
#include "discovery/protocol/AdapterTable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ostrel::scout {
namespace {

// Checks how a table of network adapters picks a default address, formats its list and log lines,
// and derives broadcast addresses. The rows are hand-made, so each expected value follows from
// literals in the test and not from the machine's interfaces. A row is built first, changed if a
// case needs another state, and then handed to the table, which is filled once before it is
// queried. Changing a row afterwards has no effect, because the table's source holds its own copy.
NetworkAdapter adapter(const std::string& name, const std::string& address,
                       const std::string& gateway, const std::string& netmask = "255.255.255.0") {
    NetworkAdapter a;
    a.name = a.description = name;
    a.address = address;
    a.netmask = netmask;
    a.gateway = gateway;
    a.hardwareAddress = {0x02, 0x1A, 0x34, 0x56, 0x78, 0x9C};
    a.hasHardwareAddress = true;
    a.isUp = true;
    return a;
}

// The list is moved into the callable, so it lives on with the returned table, and a repeated fill
// would get the same rows.
AdapterTable tableOf(std::vector<NetworkAdapter> adapters) {
    AdapterTable t([adapters = std::move(adapters)] { return adapters; });
    t.fill();
    return t;
}

TEST(DefaultChoice, FirstPrivateLookingAdapterWithAGatewayWhileTheFilterIsOn) {
    struct Case {
        const char* what;
        std::vector<NetworkAdapter> adapters;
        bool gatewayOnly;
        const char* chosen;
    };
    const std::vector<Case> cases{
        {"first with a gateway",
         {adapter("a", "192.168.5.2", "0.0.0.0"), adapter("b", "10.0.0.7", "10.0.0.1")},
         true,
         "10.0.0.7"},
        {"filter off: the first private one",
         {adapter("a", "192.168.5.2", "0.0.0.0"), adapter("b", "10.0.0.7", "10.0.0.1")},
         false,
         "192.168.5.2"},
        {"172 counts", {adapter("a", "172.20.9.9", "172.20.0.1")}, true, "172.20.9.9"},
        {"100.64 is not 10",
         {adapter("a", "100.64.1.1", "100.64.0.1"), adapter("b", "203.0.113.5", "203.0.113.1")},
         true,
         ""},
        {"1.x is not 10", {adapter("a", "1.0.0.7", "1.0.0.1")}, true, ""},
        {"none at all", {}, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tableOf(c.adapters).defaultAddress(c.gatewayOnly), c.chosen) << c.what;
}

TEST(AdapterList, AddressThreeBlanksDescriptionAndTheGatewayFilter) {
    const auto t = tableOf(
        {adapter("eth0", "10.0.0.7", "10.0.0.1"), adapter("eth1", "192.168.5.2", "0.0.0.0")});
    const auto all = t.lines(false);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].text, "10.0.0.7   [eth0]");
    EXPECT_EQ(all[1].text, "192.168.5.2   [eth1]");
    const auto withGateway = t.lines(true);
    ASSERT_EQ(withGateway.size(), 1u);
    EXPECT_EQ(withGateway[0].address, "10.0.0.7");
}

TEST(AdapterList, ALineStandsForTheAddressBeforeItsFirstBlank) {
    EXPECT_EQ(addressOfLine("10.0.0.7   [eth0 (Intel 10.0.0.99 card)]"), "10.0.0.7");
    // The selection matches the whole address, not a line that merely starts with it.
    const auto t =
        tableOf({adapter("a", "10.0.0.12", "10.0.0.1"), adapter("b", "10.0.0.1", "10.0.0.254")});
    EXPECT_EQ(lineIndexOf(t.lines(false), "10.0.0.1"), 1);
    EXPECT_EQ(lineIndexOf(t.lines(false), ""), -1);
    EXPECT_EQ(lineIndexOf(t.lines(false), "10.0.0.2"), -1);
}

TEST(AdapterTable, UpNotLoopbackAndAtMostSixteen) {
    std::vector<NetworkAdapter> many;
    NetworkAdapter down = adapter("down", "10.9.9.9", "10.9.9.1");
    down.isUp = false;
    NetworkAdapter lo = adapter("lo", "127.0.0.1", "0.0.0.0");
    lo.isLoopback = true;
    many.push_back(down);
    many.push_back(lo);
    // The two unusable rows come first, so finding e0 in front shows that they were skipped and do
    // not use up places under the limit.
    for (int i = 0; i < 20; ++i)
        many.push_back(
            adapter("e" + std::to_string(i), "10.0.1." + std::to_string(i + 1), "10.0.1.254"));
    const auto t = tableOf(many);
    ASSERT_EQ(t.rows().size(), kMaxAdapters);
    EXPECT_EQ(t.rows().front().name, "e0");
}

TEST(AdapterTable, LogLinesAndBroadcastAddresses) {
    const auto t = tableOf({adapter("eth0", "172.20.9.9", "172.20.0.1", "255.255.0.0")});
    ASSERT_EQ(t.logLines().size(), 1u);
    EXPECT_EQ(t.logLines()[0],
              "#1 | Adapter Name: eth0 | Description: eth0 | Mac Address: 02-1A-34-56-78-9C | IP "
              "Address: 172.20.9.9 "
              "| Gateway: 172.20.0.1");
    EXPECT_EQ(t.rows()[0].hardwareAddress, "02:1A:34:56:78:9C");
    EXPECT_EQ(t.broadcastAddressFor("172.20.9.9"), "172.20.255.255");
    EXPECT_EQ(t.broadcastAddressFor("192.168.1.37"), "192.168.1.255");  // no such adapter: a /24
    EXPECT_EQ(t.gatewayOf("192.168.1.37"), "0.0.0.0");
}

}  // namespace
}  // namespace ostrel::scout
