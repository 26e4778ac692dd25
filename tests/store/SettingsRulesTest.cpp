// The Settings page's value rules: the reporting paths computed from the ticked channels in
// both generations and the order read back from stored paths, the radio tooltips, and the
// stored forms of the port, DNS, period, follow, type lists and serial mode.
#include "store/SettingsRules.h"

#include <gtest/gtest.h>

namespace ostrel::settings {
namespace {

using O = ReportingOrder;

// Channel numbers count from 1 but the array from 0, so 10 sets index 9. The order of the
// arguments leaves no trace in the ticks, and a number outside 1 to kChannels would index outside
// the array.
ChannelTicks ticked(std::initializer_list<int> channels) {
    ChannelTicks t{};
    for (int k : channels) t[static_cast<std::size_t>(k - 1)] = true;
    return t;
}

// The labels follow the numbering rule: all servers of one link, then those of the next. Channel
// 10 has server 2 and links[(10 - 1) / 4], which gives "Server #2 via Modem".
ChannelNames names() {
    ChannelNames n;
    const char* links[] = {"Ethernet", "WiFi", "Modem"};
    for (int k = 1; k <= kChannels; ++k)
        n[static_cast<std::size_t>(k - 1)] =
            "Server #" + std::to_string(serverOf(k)) + " via " + links[(k - 1) / kServers];
    return n;
}

// `paths` serves twice: as the expected result of computing and as the stored text that is read
// back.
struct PathCase {
    const char* what;
    ChannelTicks ticks;
    O order;
    int version;
    PathTexts paths;
};

TEST(SettingsPaths, EachOrderComputesItsPathsAndIsReadBack) {
    // Server 1 by Ethernet and server 2 by modem: with one channel for each server, ordering by
    // channel or by server gives the same text.
    const ChannelTicks eth1Modem2 = ticked({1, 10});
    // Server 1 has three links here, which tells the order by channel (1, 2, 5, 9, 12) from the
    // order by server (1, 5, 9, 2, 12). Server 3 has none, so its server path stays "0" and server
    // 4 keeps the fourth place.
    const ChannelTicks mixed = ticked({1, 5, 9, 2, 12});
    const std::vector<PathCase> cases = {
        {"one path by channel, v2", eth1Modem2, O::OnePathByChannel, 2, {"11+22", "0", "0", "0"}},
        {"server paths, v2", eth1Modem2, O::ServerPaths, 2, {"11", "22", "0", "0"}},
        {"channel paths, v2", eth1Modem2, O::ChannelPaths, 2, {"11", "0", "22", "0"}},
        {"one path by channel, v1", eth1Modem2, O::OnePathByChannel, 1, {"1,10", "0", "0", "0"}},
        {"server paths, v1", eth1Modem2, O::ServerPaths, 1, {"1", "10", "0", "0"}},
        {"channel paths, v1", eth1Modem2, O::ChannelPaths, 1, {"1", "0", "10", "0"}},
        {"by channel, v2", mixed, O::OnePathByChannel, 2, {"11+12+31+21+24", "0", "0", "0"}},
        {"by server, v2", mixed, O::OnePathByServer, 2, {"11+31+21+12+24", "0", "0", "0"}},
        {"by server, v1", mixed, O::OnePathByServer, 1, {"1,5,9,2,12", "0", "0", "0"}},
        {"server paths, mixed v2", mixed, O::ServerPaths, 2, {"11+31+21", "12", "0", "24"}},
        {"channel paths, mixed v1", mixed, O::ChannelPaths, 1, {"1,2", "5", "9,12", "0"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(computePaths(c.order, c.ticks, c.version), c.paths) << c.what;
        // Read back: the first order giving these paths (one path by channel and by server
        // agree when each server has one channel).
        const O read = orderOfPaths(c.paths, c.ticks, c.version);
        EXPECT_EQ(computePaths(read, c.ticks, c.version), c.paths) << c.what;
    }
    // These texts fit a single order, so the order itself can be checked. The modem's path is the
    // third; server paths would have put 22 second.
    EXPECT_EQ(orderOfPaths({"11", "0", "22", "0"}, eth1Modem2, 2), O::ChannelPaths);
    EXPECT_EQ(orderOfPaths({"11+31+21", "12", "0", "24"}, mixed, 2), O::ServerPaths);
}

TEST(SettingsPaths, StoredPathsThatNoOrderMakesAreExpert) {
    const ChannelTicks t = ticked({1, 10});
    // Both one-path orders put 11 before 22, so the same channels the other way round match
    // neither.
    EXPECT_EQ(orderOfPaths({"22+11", "0", "0", "0"}, t, 2), O::Expert);
    EXPECT_EQ(orderOfPaths({"11", "0", "0", "0"}, t, 2), O::Expert);     // a ticked channel unused
    EXPECT_EQ(orderOfPaths({"1, 10", "0", "0", "0"}, t, 1), O::Expert);  // text comparison
    // All "0" or all empty: one path by channel, whatever is ticked.
    EXPECT_EQ(orderOfPaths({"0", "0", "0", "0"}, t, 2), O::OnePathByChannel);
    EXPECT_EQ(orderOfPaths({"", "", "", ""}, t, 1), O::OnePathByChannel);
    // Expert has no rule to compute from and gives value-initialised texts, whereas an order with
    // nothing ticked writes "0" into all four paths.
    EXPECT_EQ(computePaths(O::Expert, t, 2), PathTexts{});
    EXPECT_EQ(computePaths(O::OnePathByChannel, ChannelTicks{}, 2),
              (PathTexts{"0", "0", "0", "0"}));
}

// A first-generation code is the channel number itself; a second-generation code has one digit for
// the link and one for the server.
TEST(SettingsPaths, ChannelCodesBothWays) {
    for (int version : {1, 2}) {
        for (int k = 1; k <= kChannels; ++k)
            EXPECT_EQ(channelOfCode(channelCode(k, version), version), k) << version << " " << k;
    }
    // The tens digit is the link (1 Ethernet, 2 modem, 3 WiFi) and the units digit the server.
    // Channel numbers run WiFi before modem instead, so channel 7 is 33 and channel 12 is 24.
    EXPECT_EQ(channelCode(channelOf(1, Link::Ethernet), 2), 11);
    EXPECT_EQ(channelCode(channelOf(4, Link::Modem), 2), 24);
    EXPECT_EQ(channelCode(channelOf(3, Link::WiFi), 2), 33);
    // Server digits 0 and 5 and link digit 4 do not exist, and 113 ends in a valid digit but has
    // one too many. The answer 0 cannot be mistaken for a channel, as those start at 1.
    for (int unknown : {0, 10, 15, 41, 25, 13 + 100})
        EXPECT_EQ(channelOfCode(unknown, 2), 0) << unknown;
    // In the second generation 13 is server 3 by Ethernet; here it is one past the last channel.
    EXPECT_EQ(channelOfCode(13, 1), 0);
}

TEST(SettingsPaths, RadioTooltips) {
    const ChannelTicks t = ticked({1, 10});
    EXPECT_EQ(orderTooltip(O::OnePathByChannel, t, names(), 2),
              "One path by channel order\r\n\r\n1.) Server #1 via Ethernet\r\n2.) Server #2 via "
              "Modem");
    EXPECT_EQ(orderTooltip(O::ServerPaths, t, names(), 2),
              "Server based paths\r\n\r\n[Path #A]\r\n1.) Server #1 via Ethernet\r\n\r\n[Path "
              "#B]\r\n1.) Server #2 via Modem");
    // For a computed order the letter belongs to the path's place: the empty WiFi path B is left
    // out, yet the modem path is still C.
    EXPECT_EQ(orderTooltip(O::ChannelPaths, t, names(), 1),
              "Channel based paths\r\n\r\n[Path #A]\r\n1.) Server #1 via Ethernet\r\n\r\n[Path "
              "#C]\r\n1.) Server #2 via Modem");
    // Expert: letters by the position among the paths shown; unknown codes are skipped.
    EXPECT_EQ(expertTooltip({"0", "22+99+11", "", "31"}, names(), 2),
              "Custom path (Expert)\r\n\r\n[Path #A]\r\n1.) Server #2 via Modem\r\n2.) Server #1 "
              "via Ethernet\r\n\r\n[Path #B]\r\n1.) Server #1 via WiFi");
    // 13 is past the last channel and x is no number. Neither uses up a list number, so channel 2
    // is shown as entry 1.
    EXPECT_EQ(expertTooltip({"13,x,2", "0", "0", "0"}, names(), 1),
              "Custom path (Expert)\r\n\r\n[Path #A]\r\n1.) Server #2 via Ethernet");
}

TEST(SettingsForms, ChannelBoxesPortAndDns) {
    // The first generation stores the server number for a ticked box and null for an unticked one;
    // the second stores "1" or "0".
    EXPECT_EQ(channelBoxValue(channelOf(3, Link::Modem), true, 1), StoreValue::of("3"));
    EXPECT_EQ(channelBoxValue(channelOf(3, Link::Modem), false, 1), StoreValue::null());
    EXPECT_EQ(channelBoxValue(1, true, 2), StoreValue::of("1"));
    EXPECT_EQ(channelBoxValue(1, false, 2), StoreValue::of("0"));
    // Reading accepts the ticked form of either generation, since a number other than 0 ticks the
    // box. Text that is no number leaves it unticked.
    EXPECT_TRUE(ticksBox("3"));
    EXPECT_FALSE(ticksBox(""));
    EXPECT_FALSE(ticksBox("0"));
    EXPECT_FALSE(ticksBox("on"));

    // Only the first generation marks UDP, with a leading U. An empty field becomes plain "0" even
    // with UDP on, leading zeros are dropped, and text that is no number is kept as typed.
    struct {
        const char* field;
        bool udp;
        int version;
        const char* stored;
    } ports[] = {{"5000", true, 1, "U5000"}, {"5000", false, 1, "5000"},
                 {"5000", true, 2, "5000"},  {"", true, 1, "0"},
                 {"", false, 2, "0"},        {"05000", false, 1, "5000"},
                 {"50a0", true, 1, "U50a0"}, {"50a0", false, 2, "50a0"}};
    for (const auto& p : ports)
        EXPECT_EQ(portValue(p.field, p.udp, p.version), p.stored) << p.field << " " << p.version;
    EXPECT_EQ(portShown("U5000", 1).field, "5000");
    EXPECT_TRUE(portShown("U5000", 1).udp);
    // The second generation has no U mark, so the letter stays in the field as ordinary text.
    EXPECT_EQ(portShown("U5000", 2).field, "U5000");
    EXPECT_FALSE(portShown("5000", 1).udp);

    EXPECT_EQ(dnsFieldsOf("1.1.1.1,9.9.9.9").secondary, "9.9.9.9");
    EXPECT_EQ(dnsFieldsOf("1.1.1.1").secondary, "");
    // The split is at the first comma only, so a third address stays in the secondary field and is
    // not lost when the two are joined again.
    EXPECT_EQ(dnsFieldsOf("1.1.1.1,2.2.2.2,3.3.3.3").secondary, "2.2.2.2,3.3.3.3");
    EXPECT_EQ(dnsValue("1.1.1.1", "9.9.9.9"), StoreValue::of("1.1.1.1,9.9.9.9"));
    EXPECT_EQ(dnsValue("1.1.1.1", ""), StoreValue::of("1.1.1.1"));
    // A missing primary leaves no leading comma; the secondary is stored alone and would read back
    // as the primary.
    EXPECT_EQ(dnsValue("", "9.9.9.9"), StoreValue::of("9.9.9.9"));
    EXPECT_EQ(dnsValue("", ""), StoreValue::null());
}

TEST(SettingsForms, PeriodFollowAndGenericFields) {
    // Seconds below 60 are raised to 60, except 0, which stays. Minutes carry no suffix, and an
    // empty number is stored as "0" without one, whatever the unit.
    struct {
        const char* number;
        Unit unit;
        const char* stored;
        const char* shown;
    } periods[] = {{"30", Unit::Seconds, "60s", "60"}, {"0", Unit::Seconds, "0s", "0"},
                   {"90", Unit::Seconds, "90s", "90"}, {"2", Unit::Hours, "2h", "2"},
                   {"15", Unit::Minutes, "15", "15"},  {"", Unit::Hours, "0", ""}};
    for (const auto& p : periods) {
        const PeriodStore s = periodStore(p.number, p.unit);
        EXPECT_EQ(s.value, p.stored) << p.number;
        // The shown number comes back with the stored one because storing may change it: after 30
        // seconds the field must read 60.
        EXPECT_EQ(s.shownNumber, p.shown) << p.number;
    }
    EXPECT_EQ(periodShown("15").unit, Unit::Minutes);
    EXPECT_EQ(periodShown("24h").number, "24");
    EXPECT_EQ(periodShown("30s").unit, Unit::Seconds);

    // The first letter picks the kind, E for an event and X for an external one; a bare number is
    // a zone.
    EXPECT_EQ(followShownV1("E130").kind, Follow::Event);
    EXPECT_EQ(followShownV1("E130").number, "130");
    EXPECT_EQ(followShownV1("X2").kind, Follow::External);
    EXPECT_EQ(followShownV1("7").kind, Follow::Zone);
    EXPECT_EQ(followShownV1("7").number, "7");
    EXPECT_EQ(followValueV1(Follow::Event, "130"), StoreValue::of("E130"));
    EXPECT_EQ(followValueV1(Follow::External, "2"), StoreValue::of("X2"));
    EXPECT_EQ(followValueV1(Follow::Zone, "7"), StoreValue::of("7"));
    // Without a number the value is null, not a lone "E".
    EXPECT_EQ(followValueV1(Follow::Event, ""), StoreValue::null());
    EXPECT_EQ(followKinds(1).size(), 3u);
    EXPECT_EQ(followKinds(2), (std::vector<Follow>{Follow::Zone, Follow::Event}));

    EXPECT_EQ(fieldValue(""), StoreValue::null());
    EXPECT_EQ(fieldValue("x"), StoreValue::of("x"));
    // An event field has no null form: empty is stored as "0", unlike the generic field above.
    EXPECT_EQ(eventFieldValue(""), StoreValue::of("0"));
}

TEST(SettingsForms, TypeListsAndSerialMode) {
    // Indexed by list position, so it needs an entry for each position below kInputTypes. The
    // second generation stores these codes, the first the position itself: position 3 is "22" or
    // "3".
    const int inputCodes[] = {0, 21, 31, 22, 32, 23, 33, 24, 34};
    for (int p = 0; p < kInputTypes; ++p) {
        EXPECT_EQ(inputTypeValue(p, 2), std::to_string(inputCodes[p]));
        EXPECT_EQ(inputTypeValue(p, 1), std::to_string(p));
        EXPECT_EQ(inputTypePosition(inputTypeValue(p, 2), 2), p);
        EXPECT_EQ(inputTypePosition(inputTypeValue(p, 1), 1), p);
    }
    const int outputCodes[] = {10, 31, 32, 34, 21, 22};
    for (int p = 0; p < kOutputTypes; ++p) {
        EXPECT_EQ(outputTypeValue(p, 2), std::to_string(outputCodes[p]));
        EXPECT_EQ(outputTypePosition(outputTypeValue(p, 2), 2), p);
        EXPECT_EQ(outputTypePosition(outputTypeValue(p, 1), 1), p);
    }
    EXPECT_EQ(inputTypeLabel(7), "NC (zone doubling)");
    EXPECT_EQ(outputTypeLabel(3), "Toggle");
    // "9" is one past the last first-generation position and also no second-generation code. "2x"
    // starts with a valid position, so the whole text has to be a number.
    for (const char* unknown : {"57", "9", "-1", "", "2x"}) {
        EXPECT_EQ(inputTypePosition(unknown, 2), -1) << unknown;
        EXPECT_EQ(inputTypePosition(unknown, 1), -1) << unknown;
    }
    EXPECT_EQ(outputTypePosition("0", 2), -1);  // no second-generation output code 0
    EXPECT_TRUE(inputTypeDoublesZone(8));
    EXPECT_FALSE(inputTypeDoublesZone(6));

    EXPECT_EQ(serialModeValue(1), "1");
    EXPECT_EQ(serialModeLabel(1), "1 - QX-31");
    EXPECT_EQ(serialModePosition("1"), 1);
    EXPECT_EQ(serialModePosition("0"), 0);
    // The list has positions 0 and 1 only; other text gives -1 instead of falling back to 0.
    EXPECT_EQ(serialModePosition("2"), -1);
    EXPECT_EQ(serialModePosition("x"), -1);
}

}  // namespace
}  // namespace ostrel::settings
