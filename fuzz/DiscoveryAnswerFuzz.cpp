// A device's answer to the discovery request, as the device list reads it.
#include "discovery/protocol/DeviceTypes.h"
#include "discovery/protocol/DiscoveryAnswer.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Parses the input as one datagram from a fixed sender address and, when an entry comes back,
// traps unless its type, MAC, firmware and answer text keep their limits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view datagram(reinterpret_cast<const char*>(data), size);
    const auto entry = ostrel::scout::parseAnswer(datagram, 0x0A000001);
    if (!entry) return 0;
    if (!ostrel::scout::isListedType(entry->type)) __builtin_trap();
    // Upper limits only: an empty or shorter MAC passes, but lower-case hex such as "0a" traps
    // below.
    if (entry->mac.size() > 12 || entry->firmware.size() > 4) __builtin_trap();
    for (char c : entry->mac)
        if (!std::isxdigit(static_cast<unsigned char>(c)) ||
            std::islower(static_cast<unsigned char>(c)))
            __builtin_trap();
    if (ostrel::scout::answerText(datagram).size() < ostrel::scout::kMinAnswerLength)
        __builtin_trap();
    return 0;
}
