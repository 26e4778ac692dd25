#pragma once
// ParseToolLines: the "TOOL>" lines a second-generation device pushes ("TOOL>" tag "|" value),
// read into the live status record. What the lines ask of the link (a step, a round, a clock
// push, events for the event list) comes back as ToolLineEffects for LiveDevice to carry out.
#include "device/live/LiveStatusRecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

struct ToolLineEffects {
    enum class Tick { Unchanged, Start, Stop };
    bool readEthernetAddress = false;  // "Link:1": the single "ethstat" step
    bool startRound = false;           // "TOOL>EXT|" with ':' as the third character
    bool pushClock = false;            // the last line was not a "TOOL>HBX|" line
    bool linkStatesChanged = false;    // paths, servers or channels: refresh their tooltips
    bool pathStatesChanged = false;    // "TOOL>PTH|": the Event page repaints
    bool anyLine = false;              // at least one "TOOL>" line was read
    Tick tick = Tick::Unchanged;
    std::vector<std::string> liveEvents;        // "TOOL>EVT|" values (format C)
    std::vector<std::string> acknowledgements;  // "TOOL>REP|" values (format D)
};

// Every "TOOL>" line of the text; lines are split at carriage returns and line feeds. utcNow
// is the computer's UTC time, for the clock state.
ToolLineEffects parseToolLines(std::string_view text, LiveStatusRecord& r,
                               const CalendarTime& utcNow);

// The device clock from a time value: set with its clock state (1 within 5 seconds of utcNow,
// else 0); false for an empty or unreadable value, which sets clock state 0 and no clock.
bool setDeviceClock(std::string_view value, LiveStatusRecord& r, const CalendarTime& utcNow);

}  // namespace ostrel
