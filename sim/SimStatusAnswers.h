#pragma once
// The device's answers about its live state, built from it: the second generation's status
// banner ("status") and the ten status commands of a status round, and the first generation's
// status block. Each returns the text before the prompt.
#include "sim/SimLiveState.h"
#include "sim/SimReplies.h"

#include <string>
#include <string_view>

namespace ostrel::sim {

// configReady: the "Config" line says "READY" ("-" while the device prepares its configuration
// after a change of main version).
std::string secondGenerationStatusBanner(const SimIdentity& identity, const ClockView& clock,
                                         const SimLiveState& state, bool configReady = true);

// The answer to one status round command ("ethstat" ... "telstat"); empty for another word.
// apn1 and apn2: the APN of each SIM from the configuration.
struct StatusContext {
    const SimIdentity& identity;
    const SimLiveState& state;
    std::string_view apn1;
    std::string_view apn2;
};
std::string statusRoundAnswer(std::string_view command, const StatusContext& context);
bool isStatusRoundCommand(std::string_view command);

std::string firstGenerationStatusBlock(const ClockView& clock, const SimIdentity& identity,
                                       const SimLiveState& state, unsigned newestEvent);

// The status answers cut short, as a device with a failing buffer prints them (the fault
// switch short-status). Second generation: every line with a ':' ends one character after its
// first ':', every other line loses its second half; headings and rules (lines that start with
// '-') stay whole. First generation: every value of the block loses its second half.
std::string shortenedSecondGenerationAnswer(std::string_view answer);
std::string shortenedFirstGenerationBlock(std::string_view block);

}  // namespace ostrel::sim
