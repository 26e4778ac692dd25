#pragma once
// The answers of a second-generation status round (jobs 101 to 110: "ethstat" ... "telstat")
// and of "status" ("GENERAL STATUS"), read into the live status record. A labelled line is the
// text from its label to the next "\r\n"; a label that is missing, or a line too short for the
// offset a value is read at, leaves the field as it was.
#include "device/live/LiveStatusRecord.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace ostrel {

// What "simstat" tells beyond the record: the CCIDs of the SIMs (empty when not ready), for
// the device identification. read[i] is false when SIM i's status line was missing.
struct SimCards {
    std::array<std::string, 2> ccids;
    std::array<bool, 2> read{false, false};
};

using OperatorNameLookup = std::function<std::string(long networkCode)>;

// The answer of status step jobCode (101 to 110). lookup may be empty (no operator names).
void parseStatusStepAnswer(int jobCode, std::string_view answer, LiveStatusRecord& r,
                           const OperatorNameLookup& lookup, SimCards* sims = nullptr);
// The "GENERAL STATUS" answer: power state and text, device clock and clock state.
void parseGeneralStatusAnswer(std::string_view answer, LiveStatusRecord& r,
                              const CalendarTime& utcNow);

}  // namespace ostrel
