#pragma once
// The relay's own reading of a deciphered text: a sequence of tokens, each between "[" and the
// next "]". Bytes outside brackets are skipped; a "[" without a "]" after it ends the text.
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::relaysim {

std::vector<std::string> splitTokens(std::string_view text);

// "[" + token + "]"
std::string bracketed(std::string_view token);

}  // namespace ostrel::relaysim
