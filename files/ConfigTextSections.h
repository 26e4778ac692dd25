#pragma once
// A configuration text as its sections and key=value pairs, in the order they stand: "[NAME]"
// lines open a section, "key=value" lines belong to the last one (lines before the first
// section, blank lines and lines without "=" are left out). Ends of line are CR LF or LF.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel {

struct ConfigTextSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> pairs;
};

std::vector<ConfigTextSection> splitConfigText(std::string_view text);

}  // namespace ostrel
