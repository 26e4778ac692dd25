// The command lines of linkscout and of the simulated responder.
#include "core/VersionText.h"
#include "discovery/app/ScoutCommandLine.h"
#include "discovery/sim/ResponderCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::scout {
namespace {

using Action = ScoutCommand::Action;

// Each row states the whole expected command, so options that are not given are checked at their
// defaults as well: no JSON, empty address and MAC, 5000 ms and no extra adapters.
TEST(ScoutCommandLine, Accepted) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        bool json;
        std::string address, mac;
        int timeoutMs;
        bool allAdapters;
    };
    // Without an action the window is opened. The time-out is typed in seconds and stored in
    // milliseconds, so "1.5" becomes 1500. Options may come before or after the action, and
    // --version wins over --list instead of clashing with it.
    const std::vector<Case> cases{
        {{}, Action::Window, false, "", "", 5000, false},
        {{"--all-adapters"}, Action::Window, false, "", "", 5000, true},
        {{"--list"}, Action::List, false, "", "", 5000, false},
        {{"--list", "--json", "--address", "10.0.0.7", "--timeout", "1.5"},
         Action::List,
         true,
         "10.0.0.7",
         "",
         1500,
         false},
        {{"--timeout", "2", "--list"}, Action::List, false, "", "", 2000, false},
        {{"--list", "--all-adapters"}, Action::List, false, "", "", 5000, true},
        {{"--reset", "02-1a-34-56-78-9c"},
         Action::Reset,
         false,
         "",
         "02-1a-34-56-78-9c",
         5000,
         false},
        {{"--dhcp", "021A3456789C", "--address", "192.168.1.37"},
         Action::Dhcp,
         false,
         "192.168.1.37",
         "021A3456789C",
         5000,
         false},
        {{"--all-adapters", "--cloud", "02:1A:34:56:78:9C"},
         Action::Cloud,
         false,
         "",
         "02:1A:34:56:78:9C",
         5000,
         true},
        {{"--help"}, Action::Help, false, "", "", 5000, false},
        {{"--version"}, Action::Version, false, "", "", 5000, false},
        {{"--list", "--version"}, Action::Version, false, "", "", 5000, false},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto cmd = parseScoutCommandLine(c.args, error);
        // The command is dereferenced below, so a refusal has to end the test here, with the
        // parser's own message shown.
        ASSERT_TRUE(cmd) << testing::PrintToString(c.args) << ": " << error;
        EXPECT_EQ(cmd->action, c.action) << testing::PrintToString(c.args);
        EXPECT_EQ(cmd->json, c.json) << testing::PrintToString(c.args);
        EXPECT_EQ(cmd->address, c.address) << testing::PrintToString(c.args);
        EXPECT_EQ(cmd->mac, c.mac) << testing::PrintToString(c.args);
        EXPECT_EQ(cmd->timeoutMs, c.timeoutMs) << testing::PrintToString(c.args);
        EXPECT_EQ(cmd->allAdapters, c.allAdapters) << testing::PrintToString(c.args);
    }
}

// Every option the parser takes is in the help text, so --help never hides one.
TEST(ScoutCommandLine, HelpNamesEveryOption) {
    // The option list below is written by hand, so a new option has to be added to it as well as
    // to the usage text.
    const std::string usage = kScoutUsage;
    for (const char* option : {"--list", "--json", "--address", "--all-adapters", "--timeout",
                               "--reset", "--dhcp", "--cloud", "--version", "--help"}) {
        // The two blanks before and one after match an option's own entry in the help, not a
        // mention inside a sentence or the start of a longer name. Changing the indentation of the
        // usage text therefore breaks this check.
        EXPECT_NE(usage.find(std::string("  ") + option + " "), std::string::npos)
            << option << " is not explained";
    }
}

// The same "<program> v<major>.<build>" as ostrel-cli and ostrel-devsim.
TEST(ScoutCommandLine, VersionLineIsTheToolsVersion) {
    EXPECT_EQ(scoutVersionLine(), "linkscout " + std::string(kVersionText));
}

TEST(ScoutCommandLine, Refused) {
    // Besides malformed values, this covers options that do not fit together: a repeated option,
    // two actions at once, and --json or --timeout without --list. --address alone is refused too,
    // while --all-adapters alone is accepted and opens the window. "1e3" is refused although a
    // general number parser would read it as 1000.
    const std::vector<std::vector<std::string>> cases{
        {"--lst"},
        {"--list", "--list"},
        {"--list", "--reset", "021A3456789C"},
        {"--reset"},
        {"--reset", "021A3456789"},  // 11 digits
        {"--list", "--address", "10.0.0"},
        {"--list", "--address", "host.example"},
        {"--list", "--timeout", "0"},
        {"--list", "--timeout", "-1"},
        {"--list", "--timeout", "1e3"},
        {"--list", "--timeout", "3601"},
        {"--json"},
        {"--address", "10.0.0.7"},
        {"--reset", "021A3456789C", "--json"},
        {"--cloud", "021A3456789C", "--timeout", "3"},
        {"--all-adapters", "--json"},
        {"--all-adapters", "--timeout", "2"},
        {"--all-adapters=1", "--list"},
        {"extra"},
    };
    for (const auto& args : cases) {
        std::string error;
        EXPECT_FALSE(parseScoutCommandLine(args, error)) << testing::PrintToString(args);
        // A refusal must also explain itself, so an empty message counts as a failure.
        EXPECT_FALSE(error.empty()) << testing::PrintToString(args);
    }
}

// On the command line a MAC address is taken only in its whole, usual forms: anything else
// could name another device once reduced to its digits (0x021A3456789C would become
// 00:21:A3:45:67:89).
TEST(ScoutCommandLine, MacForms) {
    struct Case {
        const char* mac;
        bool accepted;
    };
    // Counting digits is not enough: "021:A34:567:89C", "2:1A:34:56:78:9C0" and "021A.3456.789C"
    // each hold exactly twelve, yet are refused for their grouping or separator. What passes is
    // twelve digits in a row, or six pairs joined throughout by ":" or by "-", in either letter
    // case.
    const std::vector<Case> cases{
        {"021A3456789C", true},
        {"021a3456789c", true},
        {"02:1A:34:56:78:9C", true},
        {"02-1a-34-56-78-9c", true},
        {"0x021A3456789C", false},        // a prefix: its 0 would become the first digit
        {"021A3456789C7", false},         // 13 digits
        {"021A3456789C77FF", false},      // 16 digits
        {"021A3456789", false},           // 11 digits
        {"02:1A:34:56:78:9", false},      // a pair of one digit
        {"02:1A:34:56:78:9C:", false},    // a trailing separator
        {"02:1A:34:56:78:9C:00", false},  // seven pairs
        {"02:1A-34:56-78:9C", false},     // mixed separators
        {"02.1A.34.56.78.9C", false},
        {"021A.3456.789C", false},
        {"021:A34:567:89C", false},  // separators out of place
        {"2:1A:34:56:78:9C0", false},
        {" 021A3456789C", false},
        {"021A3456789G", false},
        {"02 1A 34 56 78 9C", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // The three device commands must apply the same check, so each form is tried with each of
        // them.
        for (const char* option : {"--reset", "--dhcp", "--cloud"}) {
            std::string error;
            const auto cmd = parseScoutCommandLine({option, c.mac}, error);
            EXPECT_EQ(cmd.has_value(), c.accepted) << option << " '" << c.mac << "'";
            if (cmd) {
                // The parser checks the MAC but keeps it as typed, with its separators and letter
                // case.
                EXPECT_EQ(cmd->mac, c.mac);
            } else {
                // The refused text is quoted in the message, so an empty argument still shows up,
                // as ''.
                EXPECT_NE(error.find(std::string("'") + c.mac + "'"), std::string::npos) << error;
                EXPECT_NE(error.find("02:1A:34:56:78:9C"), std::string::npos)
                    << "the error names the accepted forms: " << error;
            }
        }
    }
}

TEST(ResponderCommandLine, DevicesWithTheirDefaults) {
    std::string error;
    // --address describes one device and --device another, in the order address, type, MAC,
    // firmware. The empty third field leaves the MAC out without shifting the firmware.
    const auto cl = sim::parseResponderCommandLine(
        {"--address", "10.201.7.2", "--device", "10.201.7.3,TMRE,,3.02", "--port", "0", "--listen",
         "127.0.0.3"},
        error);
    ASSERT_TRUE(cl) << error;
    ASSERT_EQ(cl->options.devices.size(), 2u);
    EXPECT_EQ(cl->options.devices[0].typeCode, "OSTREL");
    EXPECT_EQ(cl->options.devices[0].mac, "02:1A:34:C9:07:02");
    EXPECT_EQ(cl->options.devices[0].firmware, "2.15");
    EXPECT_EQ(cl->options.devices[1].typeCode, "TMRE");
    EXPECT_EQ(cl->options.devices[1].firmware, "3.02");
    // Port 0 is a valid value, which on binding asks the system for a free port; the upper end is
    // tested below with 65536.
    EXPECT_EQ(cl->options.port, 0);
    EXPECT_EQ(cl->options.listenAddress, "127.0.0.3");
}

TEST(ResponderCommandLine, Refused) {
    // An empty command line is refused because there is no device to simulate. Firmware "2.1" has
    // three characters where the accepted values have four, and a fifth field in --device is an
    // error, not ignored. Only the refusal is checked here, not the message.
    const std::vector<std::vector<std::string>> cases{
        {},
        {"--address", "10.0.0"},
        {"--address", "10.0.0.2", "--mac", "02:1A"},
        {"--address", "10.0.0.2", "--firmware", "2.1"},
        {"--address", "10.0.0.2", "--type", "OST REL"},
        {"--device", "10.0.0.2,OSTREL,,2.15,extra"},
        {"--address", "10.0.0.2", "--port", "65536"},
        {"--address"},
    };
    for (const auto& args : cases) {
        std::string error;
        EXPECT_FALSE(sim::parseResponderCommandLine(args, error)) << testing::PrintToString(args);
    }
}

}  // namespace
}  // namespace ostrel::scout
