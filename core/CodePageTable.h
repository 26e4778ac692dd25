#pragma once
// The characters of a stateless single-byte code page, read from iconv once, so that a
// conversion needs no converter: a byte's character by index, a character's byte by search.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

class CodePageTable {
public:
    // The table of the code page, or nullopt when iconv does not know it or it is not a code
    // page whose every byte is one character or undefined on its own, with ASCII as itself and
    // every character converting back to its byte (multi-byte and shifting encodings), and
    // the tag characters either all dropped or none.
    static std::optional<CodePageTable> read(const std::string& name);

    bool defines(unsigned char byte) const { return m_chars[byte] != kUndefined; }
    // The character of a defined byte.
    char32_t charOf(unsigned char byte) const { return m_chars[byte]; }
    // The byte of the character, or -1 when the code page has none.
    int byteOf(char32_t codePoint) const;
    // Whether conversion to the code page leaves the character out without a trace, as the
    // system converter does with the Unicode tag characters U+E0000-U+E007F.
    bool drops(char32_t codePoint) const {
        return m_dropsTags && codePoint >= kFirstTag && codePoint <= kLastTag;
    }

private:
    static constexpr char32_t kUndefined = 0xFFFFFFFF;
    static constexpr char32_t kFirstTag = 0xE0000;
    static constexpr char32_t kLastTag = 0xE007F;

    std::array<char32_t, 256> m_chars{};
    std::vector<std::pair<char32_t, unsigned char>> m_bytes;  // sorted by character
    bool m_dropsTags = false;
};

}  // namespace ostrel
