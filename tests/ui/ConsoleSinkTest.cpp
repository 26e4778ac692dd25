/*
 * Checks the two steps between device output and the Console page: masking the relay's host and
 * ports, and deciding whether a text is shown at all. Both are plain functions, so no window or
 * device is needed.
 */
#include "ui/pages/ConsoleSink.h"

#include <gtest/gtest.h>

namespace ostrel::ui {
namespace {

constexpr const char* kHost = "relay.ostrel.example";

TEST(ConsoleSink, MasksTheFirstHostAndPortsOnly) {
    const std::string text =
        std::string("connect ") + kHost + ":16181 and " + kHost + ":16181 / 46181";
    // The host keeps its first character and loses the next seven. Each port is masked once too,
    // so the second 16181 stays readable while 46181 does not.
    EXPECT_EQ(maskRelayDetails(text, kHost),
              "connect r*******trel.example:1***1 and relay.ostrel.example:16181 / 4***1");
}

TEST(ConsoleSink, MaskingStopsAtTheEndOfTheText) {
    EXPECT_EQ(maskRelayDetails("161", kHost), "161");
    // Only four characters follow the "r", so the stars stop there instead of running on to seven.
    EXPECT_EQ(maskRelayDetails("relay", "relay"), "r****");
    EXPECT_EQ(maskRelayDetails("no relay here", ""), "no relay here");
}

TEST(ConsoleSink, ShowRules) {
    struct Case {
        const char* text;
        bool jobRunning;
        bool debugConsole;
        int mainVersion;
        bool shown;
    } cases[] = {
        {"status\r\n", false, false, 2, true},
        {"reply", true, false, 2, false},            // hidden while a job runs
        {"reply", true, true, 1, true},              // unless [DEBUG] Console is on
        {"TOOL>ETH:1\r\n", false, false, 2, false},  // second-generation status channel
        {"TOH _10:11:12;05-10-2025\r\n", false, false, 2, false},
        {"TOOL>ETH:1\r\n", false, false, 1, true},  // first generation has no such channel
    };
    for (const Case& c : cases) {
        ConsoleSinkState state{c.jobRunning, c.debugConsole, c.mainVersion, kHost};
        EXPECT_EQ(consoleTextToShow(c.text, state).has_value(), c.shown) << c.text;
    }
}

}  // namespace
}  // namespace ostrel::ui
