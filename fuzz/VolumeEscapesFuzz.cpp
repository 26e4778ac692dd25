// The escapes of by-label link names and of mounts table fields.
#include "platform/VolumeMounts.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (ostrel::decodeLabelName(text).size() > text.size()) __builtin_trap();
    if (ostrel::decodeMountField(text).size() > text.size()) __builtin_trap();
    return 0;
}
