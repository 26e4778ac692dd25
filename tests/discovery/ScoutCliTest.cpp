// The command-line modes on loopback in virtual time: one run printed as a table or as JSON,
// one command sent, and the refusals.
#include "ScoutRig.h"
#include "discovery/app/ScoutCli.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ostrel::scout::test {
namespace {

// Drives ScoutCli in-process against the rig's simulated devices and catches its output and error
// text in string streams. startCli parses the arguments and starts the run. A list then stays open
// until finishList moves the virtual clock, while a command or a refusal has finished by the time
// startCli returns. The rig is declared before the run in each test, because ScoutCli works on the
// rig's core; the streams stand before cli for the same reason, so that they are destroyed after
// it.
struct CliRun {
    std::ostringstream out, err;
    std::unique_ptr<ScoutCli> cli;
};

// The run lives on the heap because ScoutCli is handed its streams, which cannot be copied and so
// must keep their address when the run is returned.
std::unique_ptr<CliRun> startCli(ScoutRig& rig, const std::vector<std::string>& args) {
    std::string error;
    const auto command = parseScoutCommandLine(args, error);
    EXPECT_TRUE(command) << error;
    auto run = std::make_unique<CliRun>();
    run->cli = std::make_unique<ScoutCli>(*rig.core, run->out, run->err);
    run->cli->start(*command);
    return run;
}

// Waits for the answers of every listed device, then lets the run's 5 s pass.
void finishList(ScoutRig& rig, CliRun& run, int listed) {
    EXPECT_TRUE(rig.waitFor([&] { return rig.discovery().deviceCount() == listed; }));
    rig.drain();
    EXPECT_FALSE(run.cli->finished());
    // The checks before and after this step show that the run ends by its timer, not when the last
    // device has answered.
    rig.loop.advance(kDiscoveryTimeoutMs);
    EXPECT_TRUE(run.cli->finished());
}

TEST(ScoutCli, ListPrintsAHeaderAndOneLinePerDevice) {
    ScoutRig rig;
    auto run = startCli(rig, {"--list"});
    finishList(rig, *run, 3);
    EXPECT_EQ(run->cli->exitCode(), kExitSuccess);
    const std::string out = run->out.str();
    EXPECT_EQ(out.substr(0, out.find('\n') + 1),
              "Nr.  IP Address      Mac Address       Device   Firmware\n")
        << out;
    EXPECT_NE(out.find("127.0.0.10      02:1A:34:00:00:10 OSTREL   2.15\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("127.0.0.11      02:1A:34:00:00:11 TMNB-E   3.02\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("127.0.0.13      02:1A:34:00:00:13 TMNB-C   4.01\n"), std::string::npos)
        << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4);
    EXPECT_TRUE(run->err.str().empty()) << run->err.str();
}

// A device's firmware text may hold any byte; printed raw, an ESC sequence would act on the
// terminal and a CR or LF would split the row. The table shows them as \xNN, one row each.
TEST(ScoutCli, ListShowsControlBytesOfDeviceTextsEscaped) {
    ScoutRig rig({{"127.0.0.10", "OSTREL", "02:1A:34:00:00:10", "\x1B[2J", "1"},
                  {"127.0.0.11", "TMRE", "02:1A:34:00:00:11", "\r\x7F\n\x90", "2"}});
    auto run = startCli(rig, {"--list"});
    finishList(rig, *run, 2);
    const std::string out = run->out.str();
    EXPECT_NE(out.find("127.0.0.10      02:1A:34:00:00:10 OSTREL   \\x1B[2J\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("127.0.0.11      02:1A:34:00:00:11 TMNB-E   \\x0D\\x7F\\x0A\\x90\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
    EXPECT_EQ(out.find_first_of("\x1B\r\x7F"), std::string::npos) << out;
}

TEST(ScoutCli, ListAsJson) {
    // The firmware text contains a double quote, which has to come out escaped in the JSON.
    ScoutRig rig({{"127.0.0.10", "OSTREL", "02:1A:34:00:00:10", "2.\"5", "1"}});
    auto run = startCli(rig, {"--list", "--json"});
    finishList(rig, *run, 1);
    EXPECT_EQ(run->out.str(),
              "[\n {\"number\": 0, \"ip\": \"127.0.0.10\", \"mac\": \"02:1A:34:00:00:10\", "
              "\"device\": \"OSTREL\", "
              "\"type\": 11, \"firmware\": \"2.\\\"5\"}\n]\n");
}

// Nothing answering is a result, said in words (the JSON form is an empty array), and a success.
TEST(ScoutCli, NothingFoundIsSaidAndASuccess) {
    struct Case {
        std::vector<std::string> args;
        const char* out;
    };
    for (const Case& c :
         {Case{{"--list"}, "no device answered\n"}, Case{{"--list", "--json"}, "[]\n"}}) {
        ScoutRig rig(std::vector<sim::SimulatedDevice>{});
        auto run = startCli(rig, c.args);
        finishList(rig, *run, 0);
        EXPECT_EQ(run->cli->exitCode(), kExitSuccess);
        EXPECT_EQ(run->out.str(), c.out);
        EXPECT_TRUE(run->err.str().empty()) << run->err.str();
    }
}

// A command sent says what went out, to which device and from which adapter address; the MAC in
// its usual form whatever form was typed.
TEST(ScoutCli, CommandsReachTheirDeviceAndSaySo) {
    struct Case {
        const char* option;
        std::function<bool(const sim::DeviceState&)> done;
        const char* line;
    };
    for (const Case& c : {Case{"--reset", [](const sim::DeviceState& s) { return s.resets == 1; },
                               "sent RESET to 02:1A:34:00:00:11 via 127.0.0.2\n"},
                          Case{"--dhcp", [](const sim::DeviceState& s) { return s.dhcp; },
                               "sent DHCP to 02:1A:34:00:00:11 via 127.0.0.2\n"},
                          Case{"--cloud", [](const sim::DeviceState& s) { return s.cloud; },
                               "sent CLOUD to 02:1A:34:00:00:11 via 127.0.0.2\n"}}) {
        ScoutRig rig;
        auto run = startCli(rig, {c.option, "02-1a-34-00-00-11"});
        EXPECT_TRUE(run->cli->finished()) << c.option;
        EXPECT_EQ(run->cli->exitCode(), kExitSuccess) << c.option << run->err.str();
        EXPECT_EQ(run->out.str(), c.line);
        EXPECT_TRUE(run->err.str().empty()) << run->err.str();
        EXPECT_TRUE(rig.waitFor([&] { return c.done(rig.responder->state(1)); })) << c.option;
        EXPECT_FALSE(c.done(rig.responder->state(0))) << c.option;
    }
}

TEST(ScoutCli, NoAddressToWorkOnFails) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    for (const Case& c :
         {Case{{"--list", "--address", "127.0.0.1"}, "nothing is searched on 127.0.0.1"},
          Case{{"--list", "--address", "203.0.113.9"}, "Broadcast Server bind() failed"},
          Case{{"--reset", "021A34000011", "--address", "203.0.113.9"},
               "Broadcast Client bind() failed"}}) {
        ScoutRig rig;
        auto run = startCli(rig, c.args);
        EXPECT_TRUE(run->cli->finished());
        EXPECT_EQ(run->cli->exitCode(), kExitFailure);
        EXPECT_EQ(run->err.str().rfind("error: ", 0), 0u) << run->err.str();
        EXPECT_NE(run->err.str().find(c.message), std::string::npos) << run->err.str();
        EXPECT_TRUE(run->out.str().empty()) << "a failed command said it was sent";
    }
}

// Without an adapter to take the error names the ways out; --all-adapters is one only while
// the gateway filter is on.
TEST(ScoutCli, NoDefaultAdapterFails) {
    struct Case {
        std::vector<std::string> args;
        bool suggestsAllAdapters;
    };
    for (const Case& c : {Case{{"--list"}, true}, Case{{"--list", "--all-adapters"}, false}}) {
        // The rig's adapters are on 127.x, which the default choice never takes.
        ScoutRig rig(rigDevices(), "", false, false);
        auto run = startCli(rig, c.args);
        EXPECT_TRUE(run->cli->finished());
        EXPECT_EQ(run->cli->exitCode(), kExitFailure);
        const std::string err = run->err.str();
        EXPECT_EQ(err.rfind("error: no network adapter", 0), 0u) << err;
        EXPECT_NE(err.find("give --address"), std::string::npos) << err;
        EXPECT_EQ(err.find("--all-adapters") != std::string::npos, c.suggestsAllAdapters) << err;
    }
}

TEST(ScoutCli, JsonEscapes) {
    // The \x01 has to stay last in the literal, since a hex escape swallows any hex digits that
    // follow it.
    EXPECT_EQ(jsonEscaped("a\"b\\c\x01"), "a\\\"b\\\\c\\u0001");
}

}  // namespace
}  // namespace ostrel::scout::test
