#pragma once
// The configuration frame the device prints in answer to "getconfig", cut out of the reply by
// the reply parser and handed to the configuration reader as a value: the first generation
// frames the text with "*** START (LEN:n)" and "*** END (CRC:0xXXXX)", the second with a header
// holding "Length:" and "CRC:" and the text from the first '[' up to "[END]\r\n".
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

// The parts of a first-generation frame, as the reader found them.
struct ConfigFrameV1 {
    bool complete = false;        // the end marker has arrived
    long expectedLength = 0;      // from the start line
    std::uint32_t deviceCrc = 0;  // from the end line
    std::string text;             // the cut configuration text
    std::uint16_t computedCrc = 0;
    bool good() const {
        return complete && deviceCrc == computedCrc &&
               expectedLength == static_cast<long>(text.size());
    }
};

// The parts of a second-generation frame.
struct ConfigFrameV2 {
    bool complete = false;  // '[', "[END]\r\n", "Length:" and "CRC:" all present
    long expectedLength = 0;
    std::uint32_t deviceCrc = 0;
    std::string text;  // from the first '[' to the end of "[END]\r\n"
    std::uint16_t computedCrc = 0;
    bool lengthMatches() const { return expectedLength == static_cast<long>(text.size()); }
    bool crcMatches() const { return deviceCrc == computedCrc; }
};

// Frame parsing alone, without effects (the parsers, the tests and the fuzz harness use it).
ConfigFrameV1 parseConfigFrameV1(std::string_view reply);
ConfigFrameV2 parseConfigFrameV2(std::string_view reply);
// "Failed to read device (LEN:%d/%d | CRC:0x%04X/0x%04X)".
std::string readFailureMessage(const ConfigFrameV1& frame);

// The percent of a partial frame; -1 while its length is not announced yet.
int configFramePercent(std::string_view reply);

}  // namespace ostrel
