#include "IniText.h"

#include <algorithm>

namespace ostrel {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Position just after the "]" of the section's header, or npos.
std::size_t findHeaderEnd(std::string_view text, std::string_view section) {
    std::size_t close = 0;
    for (std::size_t open = text.find('['); open != npos; open = text.find('[', open + 1)) {
        // Every "[" before the last "]" found shares that "]".
        if (open >= close) close = text.find(']', open + 1);
        if (close == npos) return npos;  // no "]" follows any later "[" either
        if (close - open - 1 == section.size() &&
            text.compare(open + 1, section.size(), section) == 0) {
            return close + 1;
        }
    }
    return npos;
}

// Start of the line after the one holding position `pos`, or npos.
std::size_t nextLineStart(std::string_view text, std::size_t pos) {
    const std::size_t lf = text.find('\n', pos);
    return lf == npos ? npos : lf + 1;
}

// Calls visit(keyText, valueStart) for each line of the section that starts at `line`, in
// order, until a line that begins with "[" or the end of the text; stops when visit is true.
template <typename Visit>
void forEachSectionLine(std::string_view text, std::size_t line, Visit visit) {
    while (line != npos && line < text.size() && text[line] != '[') {
        const std::size_t lf = text.find('\n', line);
        const std::size_t lineEnd = lf == npos ? text.size() : lf;
        const std::size_t equals = text.substr(line, lineEnd - line).find('=');
        if (equals != npos && visit(text.substr(line, equals), line + equals + 1)) return;
        line = lf == npos ? npos : lf + 1;
    }
}

// The value starting at `start`: up to the next CR or the end of the text, at most `limit`
// characters (looked at no further than needed). An LF ends it too: in a text with bare LF
// line ends (a plain file edited on Linux) a value must not swallow the lines after it. Texts
// with CR LF line ends read the same either way.
std::string_view valueAt(std::string_view text, std::size_t start, std::size_t limit) {
    const std::string_view rest = text.substr(start, limit + 1);
    const std::size_t end = rest.find_first_of("\r\n");
    return rest.substr(0, end == npos ? rest.size() : end);
}

std::size_t putResult(std::string_view value, std::string_view defaultValue, std::string& result,
                      std::size_t resultSize) {
    const std::size_t limit = resultSize == 0 ? 0 : resultSize - 1;
    const std::string_view chosen = value.empty() ? defaultValue : value;
    result.assign(chosen.substr(0, limit));
    return result.size();
}

}  // namespace

std::size_t readIniValue(std::string_view text, std::string_view section,
                         std::optional<std::string_view> key, std::string_view defaultValue,
                         std::string& result, std::size_t resultSize) {
    const std::size_t headerEnd = findHeaderEnd(text, section);
    if (!key) {
        result.clear();
        return headerEnd != npos ? 1 : 0;
    }
    std::string_view value;
    if (headerEnd != npos) {
        forEachSectionLine(text, nextLineStart(text, headerEnd),
                           [&](std::string_view lineKey, std::size_t start) {
                               if (lineKey != *key) return false;
                               value = valueAt(text, start, resultSize == 0 ? 0 : resultSize - 1);
                               return true;
                           });
    }
    return putResult(value, defaultValue, result, resultSize);
}

IniTextIndex::IniTextIndex(std::string_view text) : m_text(text) {
    std::size_t nextClose = npos;
    for (std::size_t i = text.size(); i-- > 0;) {
        if (text[i] == ']') nextClose = i;
        if (text[i] == '[' && nextClose != npos) m_brackets.emplace_back(i, nextClose);
    }
    std::reverse(m_brackets.begin(), m_brackets.end());
}

const IniTextIndex::Section& IniTextIndex::section(std::string_view name) {
    if (m_lastSection != nullptr && name == m_lastName) return *m_lastSection;
    m_lastName.assign(name);
    // Elements of the map keep their place when it grows.
    if (auto it = m_sections.find(name); it != m_sections.end()) {
        m_lastSection = &it->second;
        return it->second;
    }
    Section& entry = m_sections[m_lastName];
    m_lastSection = &entry;
    for (const auto& [open, close] : m_brackets) {
        if (close - open - 1 != name.size() || m_text.compare(open + 1, name.size(), name) != 0)
            continue;
        entry.found = true;
        forEachSectionLine(m_text, nextLineStart(m_text, close + 1),
                           [&](std::string_view key, std::size_t start) {
                               entry.values.try_emplace(key, start);
                               return false;
                           });
        break;
    }
    return entry;
}

bool IniTextIndex::hasSection(std::string_view name) {
    return section(name).found;
}

std::size_t IniTextIndex::lookup(std::string_view sectionName, std::string_view key,
                                 std::string_view defaultValue, std::string& result,
                                 std::size_t resultSize) {
    const std::string_view value = valueOf(sectionName, key, resultSize == 0 ? 0 : resultSize - 1);
    return putResult(value, defaultValue, result, resultSize);
}

std::string_view IniTextIndex::valueOf(std::string_view sectionName, std::string_view key,
                                       std::size_t maxLength) {
    const Section& s = section(sectionName);
    const auto it = s.values.find(key);
    if (it == s.values.end()) return {};
    return valueAt(m_text, it->second, maxLength).substr(0, maxLength);
}

}  // namespace ostrel
