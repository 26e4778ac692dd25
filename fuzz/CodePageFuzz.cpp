// Bytes from a device, the relay or a file through the code page and back: never a crash,
// always valid UTF-8, and the 8-bit form comes back byte for byte (undefined bytes included).
#include "core/CodePage.h"
#include "core/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool isValidUtf8(const std::string& text) {
    for (std::size_t pos = 0; pos < text.size();)
        if (ostrel::utf8::decode(text, pos) == ostrel::utf8::kInvalid) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ostrel::CodePage page;
    const std::string input(reinterpret_cast<const char*>(data), size);

    const std::string wide = page.toUtf8(input);
    if (!isValidUtf8(wide)) std::abort();
    const std::string back = page.fromUtf8(wide);
    if (back != input.substr(0, ostrel::CodePage::kMaxBytes)) std::abort();

    // The same bytes read as (mostly malformed) UTF-8.
    (void)page.fromUtf8(input);
    return 0;
}
