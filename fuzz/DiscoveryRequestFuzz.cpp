// What a simulated device makes of a datagram on the discovery port: a request, a command with
// its checksum, or nothing.
#include "discovery/protocol/DiscoveryDatagrams.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ostrel::scout::DeviceRequest;
    const std::string_view datagram(reinterpret_cast<const char*>(data), size);
    const DeviceRequest r = ostrel::scout::parseDeviceRequest(datagram);
    if (r.kind == DeviceRequest::Kind::Discovery && (size != 4 || r.answerPort > 0xFFFF))
        __builtin_trap();
    if (r.kind == DeviceRequest::Kind::Command) {
        // A command read back is the one that would be sent for its MAC.
        char mac[13];
        std::snprintf(mac, sizeof mac, "%02X%02X%02X%02X%02X%02X", r.mac[0], r.mac[1], r.mac[2],
                      r.mac[3], r.mac[4], r.mac[5]);
        const auto again = ostrel::scout::commandDatagram(mac, r.command);
        if (!again || *again != datagram) __builtin_trap();
    }
    return 0;
}
