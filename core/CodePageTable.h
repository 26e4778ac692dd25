#pragma once
// The characters of a stateless single-byte code page, read from iconv once, so that a
// conversion needs no converter: a byte's character and a character's byte are both found by
// index.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {

class CodePageTable {
public:
    // The table of the code page, or nullopt unless iconv knows it and: every byte alone is one
    // character or undefined, ASCII is itself, every character is in the basic plane and
    // converts back to its byte, and the tag characters are all dropped or none (this leaves
    // out multi-byte and shifting encodings).
    static std::optional<CodePageTable> read(const std::string& name);

    bool defines(unsigned char byte) const { return m_chars[byte] != kUndefined; }
    // The character of a defined byte.
    char32_t charOf(unsigned char byte) const { return m_chars[byte]; }
    // The byte of the character, or -1 when the code page has none.
    int byteOf(char32_t codePoint) const {
        return codePoint < m_bytes.size() ? m_bytes[codePoint] : -1;
    }
    // Whether conversion to the code page leaves the character out without a trace, as the
    // system converter does with the Unicode tag characters U+E0000-U+E007F.
    bool drops(char32_t codePoint) const {
        return m_dropsTags && codePoint >= kFirstTag && codePoint <= kLastTag;
    }

private:
    static constexpr char32_t kUndefined = 0xFFFFFFFF;
    static constexpr char32_t kMaxIndexed = 0xFFFF;
    static constexpr char32_t kFirstTag = 0xE0000;
    static constexpr char32_t kLastTag = 0xE007F;

    std::array<char32_t, 256> m_chars{};
    // Indexed by character up to the highest one of the code page; -1 where it has none.
    std::vector<std::int16_t> m_bytes;
    bool m_dropsTags = false;
};

}  // namespace ostrel
