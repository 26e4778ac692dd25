#pragma once
// Control lines: what a test or a trainer tells the simulated device while it runs (the
// --control file, one line each). A line is either sent to the tool as it stands ("TOOL>..."
// lines, "send" with escapes), or names a change of the device's live state (a tag in lower
// case, "wifi", "batch"), which the device then announces with the status line of that tag,
// as a second-generation device does. docs/devsim.md lists them.
#include "sim/SimEvents.h"
#include "sim/SimLiveState.h"
#include "sim/SimReplies.h"

#include <optional>
#include <string>
#include <string_view>

namespace ostrel::sim {

// What a control line may change, and what it needs to know.
struct SimControlTarget {
    Generation generation;
    const SimIdentity& identity;
    SimLiveState& state;
    SimEventLog& events;
    ClockView clock;  // the device clock now
    bool clockPushed = false;
};

struct SimControlResult {
    std::string text;    // what the device prints now
    bool batch = false;  // also one batch of the scheduled status lines
    bool raw = false;    // the text came from the line itself ("TOOL>...", "send")
};

// Carries out one control line. False with a message when the line is not understood; nothing
// changes then. Empty lines and lines starting with '#' do nothing.
bool applyControlLine(std::string_view line, SimControlTarget& target, SimControlResult& result,
                      std::string& error);

// The text of a "send" line with its escapes \r, \n, \t, \\ and \xHH; nullopt for a broken one.
std::optional<std::string> unescapeControlText(std::string_view text);

}  // namespace ostrel::sim
