// Any text through the section splitter of `qxf decode --json`: never a crash, and every pair
// it returns stands in the text.
#include "files/ConfigTextSections.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& section : ostrel::splitConfigText(text)) {
        if (text.find("[" + section.name + "]") == std::string_view::npos) std::abort();
        for (const auto& [key, value] : section.pairs)
            if (text.find(key + "=" + value) == std::string_view::npos) std::abort();
    }
    return 0;
}
