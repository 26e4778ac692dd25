#pragma once
// Decoding and encoding of single UTF-8 characters, for code that counts or filters characters
// of the program's inner text form.
#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel::utf8 {

inline constexpr char32_t kInvalid = 0xFFFFFFFF;
inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the character at `pos` and moves `pos` past it. A byte that does not start a valid
// sequence (overlong forms, surrogates and values above U+10FFFF included) gives kInvalid and
// moves `pos` by one byte.
char32_t decode(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of a code point (kReplacement for values that are not characters).
void append(std::string& out, char32_t codePoint);

// Number of characters; each invalid byte counts as one.
std::size_t length(std::string_view text);

}  // namespace ostrel::utf8
