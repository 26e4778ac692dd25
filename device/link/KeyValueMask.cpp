#include "KeyValueMask.h"

#include "device/link/KeyParameters.h"

namespace ostrel {
namespace {

constexpr std::string_view kSetPrefix = "set [";

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// "set [section] name " as far as the blank after the name: whether it names a key.
bool setLineNamesKey(std::string_view line) {
    line.remove_prefix(kSetPrefix.size());
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    const std::string_view section = line.substr(0, close);
    const std::string_view name = trimmed(line.substr(close + 1));
    return isKeyParameter(section, name);
}

}  // namespace

std::string KeyValueMask::mask(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) take(c, out);
    return out;
}

void KeyValueMask::take(char c, std::string& out) {
    if (c == '\r' || c == '\n') {
        out += c;
        endLine();
        return;
    }
    if (m_mode == Mode::Masking) {
        out += '*';
        return;
    }
    out += c;
    if (m_mode == Mode::LineStart) decide(c);
}

void KeyValueMask::endLine() {
    m_mode = Mode::LineStart;
    m_line.clear();
}

// Called for each character of a line not decided yet: a section line, a "name=" or a
// "set [section] name " decides it.
void KeyValueMask::decide(char c) {
    m_line += c;
    const bool setLine = m_line.size() >= kSetPrefix.size() && m_line.starts_with(kSetPrefix);
    if (setLine) {
        const std::size_t close = m_line.find(']');
        // The blank that ends the name (the blanks right after "]" come before it).
        if (c == ' ' && close != std::string::npos && !trimmed(m_line.substr(close + 1)).empty())
            m_mode = setLineNamesKey(m_line) ? Mode::Masking : Mode::Plain;
    } else if (c == '=') {
        const std::string_view name =
            trimmed(std::string_view(m_line).substr(0, m_line.size() - 1));
        m_mode = isKeyParameter(m_section, name) ? Mode::Masking : Mode::Plain;
    } else if (c == ']' && m_line.front() == '[') {
        m_section = m_line.substr(1, m_line.size() - 2);
        m_mode = Mode::Plain;
    }
    if (m_mode == Mode::LineStart && m_line.size() >= kLongestLineStart) m_mode = Mode::Plain;
}

std::string maskKeyValues(std::string_view text) {
    return KeyValueMask().mask(text);
}

}  // namespace ostrel
