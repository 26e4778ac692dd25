#include "CodePageTable.h"

#include "CodePageConverter.h"
#include "Utf8.h"

#include <cerrno>

namespace ostrel {
namespace {

// The one character a UTF-8 text holds, or kInvalid when it holds none or more.
char32_t onlyCharacter(const std::string& utf8Text) {
    std::size_t pos = 0;
    const char32_t cp = utf8::decode(utf8Text, pos);
    return pos == utf8Text.size() ? cp : utf8::kInvalid;
}

}  // namespace

std::optional<CodePageTable> CodePageTable::read(const std::string& name) {
    CodePageConverter toUtf8("UTF-8", name);
    CodePageConverter fromUtf8(name, "UTF-8");
    if (!toUtf8.isOpen() || !fromUtf8.isOpen()) return std::nullopt;

    CodePageTable table;
    std::string allDefined;
    std::string allUtf8;
    std::string utf8Text;
    std::string back;
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const int stop = toUtf8.convertWhole(byte, utf8Text);
        if (stop == EILSEQ && b >= 0x80) {
            table.m_chars[b] = kUndefined;
            continue;
        }
        const char32_t cp = stop == 0 ? onlyCharacter(utf8Text) : utf8::kInvalid;
        // Characters beyond the basic plane would make the index large; no 8-bit page has them.
        if (cp > kMaxIndexed || (b < 0x80 && cp != static_cast<char32_t>(b))) return std::nullopt;
        if (fromUtf8.convertWhole(utf8Text, back) != 0 || back != byte) return std::nullopt;
        table.m_chars[b] = cp;
        if (table.m_bytes.size() <= cp) table.m_bytes.resize(cp + 1, -1);
        table.m_bytes[cp] = static_cast<std::int16_t>(b);
        allDefined += byte;
        allUtf8 += utf8Text;
    }
    // A byte alone and the same byte among others give the same character: no shift state.
    if (toUtf8.convertWhole(allDefined, utf8Text) != 0 || utf8Text != allUtf8) return std::nullopt;

    int dropped = 0;
    for (char32_t tag = kFirstTag; tag <= kLastTag; ++tag) {
        utf8Text.clear();
        utf8::append(utf8Text, tag);
        if (fromUtf8.convertWhole(utf8Text, back) == 0 && back.empty()) ++dropped;
    }
    if (dropped != 0 && dropped != static_cast<int>(kLastTag - kFirstTag + 1)) return std::nullopt;
    table.m_dropsTags = dropped != 0;
    return table;
}

}  // namespace ostrel
