#pragma once
// The rules of the Console page's sink: what of a text is shown and how the relay's details
// are masked. No widget here, so the rules are the same for every caller.
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::ui {

struct ConsoleSinkState {
    bool jobRunning = false;    // a command sequence is under way
    bool debugConsole = false;  // [DEBUG] Console: show device output during jobs too
    int mainVersion = 0;
    std::string relayHost;  // the fixed relay host name; empty: nothing to mask
};

// The first relay host name keeps its first character, the next 7 become '*'; the first
// "16181" and the first "46181" keep their first digit, the next 3 become '*'.
std::string maskRelayDetails(std::string_view text, std::string_view relayHost);

// The text to append to the console, or nothing when the rules hide it.
std::optional<std::string> consoleTextToShow(std::string_view text, const ConsoleSinkState& state);

}  // namespace ostrel::ui
