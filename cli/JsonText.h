#pragma once
// The --json forms of the command outputs: one JSON object per command, UTF-8, keys in a fixed
// order.
#include "files/ConfigTextSections.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::cli {

// A JSON string literal of UTF-8 text (quotes, backslashes and control characters escaped).
std::string jsonString(std::string_view utf8);
// {"key": "value", ...} of text fields in order; a field with an empty value is left out when
// skipEmpty holds.
std::string jsonObject(const std::vector<std::pair<std::string, std::string>>& fields,
                       bool skipEmpty);
// {"sections": [{"name": ..., "pairs": [[key, value], ...]}, ...]}
std::string jsonSections(const std::vector<ConfigTextSection>& sections);

}  // namespace ostrel::cli
