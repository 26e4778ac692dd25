// The in-memory ini reader on arbitrary texts: the first bytes choose the section and key
// lengths, the rest is the text. The index used for whole configuration texts must give the
// reader's answers, and neither may read outside the block.
#include "store/IniText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t sectionLength = data[0] % 8;
    const std::size_t keyLength = data[1] % 8;
    const std::size_t resultSize = data[2] % 40;
    std::size_t used = 3;
    if (size < used + sectionLength + keyLength) return 0;
    const std::string section(reinterpret_cast<const char*>(data + used), sectionLength);
    used += sectionLength;
    const std::string key(reinterpret_cast<const char*>(data + used), keyLength);
    used += keyLength;
    // A copy of exactly the text's size, so that reading past it is caught.
    const std::vector<char> block(data + used, data + size);
    const std::string_view text(block.data(), block.size());

    std::string expected;
    const std::size_t length =
        ostrel::readIniValue(text, section, key, "default", expected, resultSize);
    if (length != expected.size() || (resultSize > 0 && expected.size() >= resultSize))
        std::abort();
    std::string unused;
    const bool exists = ostrel::readIniValue(text, section, std::nullopt, "", unused, 0) == 1;

    ostrel::IniTextIndex index(text);
    std::string indexed;
    index.lookup(section, key, "default", indexed, resultSize);
    if (indexed != expected || index.hasSection(section) != exists) std::abort();
    return 0;
}
