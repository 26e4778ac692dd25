// The default gateways of the route table text.
#include "platform/NetworkAdapters.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto& [iface, gateway] : ostrel::parseDefaultGateways(text))
        if (iface.empty() || gateway.size() > 15) __builtin_trap();
    return 0;
}
