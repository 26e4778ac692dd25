// Random input/output strings in all four readers (second generation, expansion, the
// first-generation "I/O" item, the cloud form): positions past a group are never written.
#include "device/live/StatusCharacters.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ostrel::LiveStatusRecord r;
    ostrel::parseInputOutputString(text, r);
    ostrel::parseExpansionString(text, r);
    ostrel::parseInputOutputItem(text, r);
    ostrel::parseCloudInputOutputString(text, r);
    return 0;
}
