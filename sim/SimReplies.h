#pragma once
// The longer replies of the simulated device, built from its state. Each returns the text
// before the prompt; the device adds the prompt of its generation.
#include "sim/SimTypes.h"

#include <string>
#include <string_view>

namespace ostrel::sim {

struct ClockView {
    bool set = false;
    std::int64_t utcSeconds = 0;  // meaningful when set
};

std::string firstGenerationIdentification(const SimIdentity& identity);
// "*** START (LEN:n)\r\n" text "*** END (CRC:0xXXXX)".
std::string firstGenerationConfigFrame(std::string_view configText, const FaultSwitches& faults);

std::string secondGenerationIdentification(const SimIdentity& identity);
// Heading, "Length:n, CRC:XXXX", then the text, which ends with "[END]\r\n".
std::string secondGenerationConfigFrame(std::string_view configText, const FaultSwitches& faults);

// A device log line with its "\r\n": level, blank, time, blank, source (padded to 8), "::", text.
std::string deviceLogLine(char level, std::string_view timeOfDay, std::string_view source,
                          std::string_view message);

// The value the frame announces: the real one, or broken by a fault switch.
std::size_t announcedLength(std::size_t length, const FaultSwitches& faults);
std::uint16_t announcedChecksum(std::string_view configText, const FaultSwitches& faults);

}  // namespace ostrel::sim
