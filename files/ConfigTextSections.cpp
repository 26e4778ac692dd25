/*
 * Splits a configuration text into sections in one pass, copying names and values so that the
 * result does not depend on the input. A repeated section name gives a second entry rather than
 * being merged.
 */
#include "ConfigTextSections.h"

namespace ostrel {

std::vector<ConfigTextSection> splitConfigText(std::string_view text) {
    std::vector<ConfigTextSection> sections;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            sections.push_back({std::string(line.substr(1, line.size() - 2)), {}});
            continue;
        }
        const std::size_t equals = line.find('=');
        if (sections.empty() || equals == std::string_view::npos) continue;
        // Splits at the first "=", so "a=b=c" gives key "a" and value "b=c".
        sections.back().pairs.emplace_back(std::string(line.substr(0, equals)),
                                           std::string(line.substr(equals + 1)));
    }
    return sections;
}

}  // namespace ostrel
