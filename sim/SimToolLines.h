#pragma once
// The second generation's status lines: "TOOL>", a three-letter tag, "|" and the value, each
// with its "\r\n", built from the device's live state.
#include "sim/SimLiveState.h"
#include "sim/SimReplies.h"

#include <string>
#include <string_view>

namespace ostrel::sim {

std::string toolLine(std::string_view tag, std::string_view value);

// "TOOL>HBT|_hh:mm:ss,dd-mm-yyyy" while the device wants the tool's clock, "TOOL>HBX|..." once
// the tool has pushed it; "_" alone while the clock is unset.
std::string heartbeatLine(const ClockView& clock, bool clockPushed);
std::string powerLine(const SimLiveState& state);     // "TOOL>PWR|12.1"
std::string ethernetLine(const SimLiveState& state);  // "Link:1 Net:1 DHCP:1" or "Link:0"
std::string cloudLine(const SimLiveState& state);     // "Con:1,ETH" or "Con:0"
// "SIM1,LTE,23": the working SIM, its radio access and signal; "-" without a card.
std::string modemLine(const SimIdentity& identity, const SimLiveState& state);
std::string eventPointerLine(unsigned newestEvent);  // "TOOL>POI|000006"

// Every line cut to half its length (the fault switch short-status).
std::string shortenedToolLines(std::string_view lines);

}  // namespace ostrel::sim
