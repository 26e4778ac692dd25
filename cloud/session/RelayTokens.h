#pragma once
// The tokens of a relay text: the pieces between "[" and the next "]", in order. Splitting
// stops at the first "[" without a "]" after it. Bounded: at most kMaxTokens tokens of at most
// kMaxTokenLength characters each (a longer one is cut), whatever the text holds.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

inline constexpr std::size_t kMaxRelayTokens = 4096;
inline constexpr std::size_t kMaxRelayTokenLength = 65535;

std::vector<std::string> splitRelayTokens(std::string_view text);

}  // namespace ostrel
