#include "relaysim/RelayConfig.h"

#include <algorithm>

namespace ostrel::relaysim {
namespace {

// The end marker of a second-generation text: new sections go in front of it.
constexpr std::string_view kEndSection = "END";

}  // namespace

RelayConfig::RelayConfig(std::string_view defaultText)
    : m_sections(parse(defaultText)),
      m_defaults(std::make_shared<const std::vector<Section>>(m_sections)) {}

std::vector<RelayConfig::Section> RelayConfig::parse(std::string_view text) {
    std::vector<Section> sections;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            sections.push_back(Section{std::string(line.substr(1, line.size() - 2)), {}});
            continue;
        }
        const std::size_t equals = line.find('=');
        if (sections.empty() || equals == std::string_view::npos || line.front() == ';') continue;
        sections.back().lines.push_back(
            Line{std::string(line.substr(0, equals)), std::string(line.substr(equals + 1))});
    }
    return sections;
}

namespace {

void appendSection(std::string& out, const std::string& name) {
    out += '[';
    out += name;
    out += "]\r\n";
}

void appendLine(std::string& out, const std::string& parameter, const std::string& value) {
    out += parameter;
    out += '=';
    out += value;
    out += "\r\n";
}

}  // namespace

std::string RelayConfig::text() const {
    std::string out;
    out.reserve(m_padTo);
    for (const Section& s : m_sections) {
        if (s.name == kEndSection) appendPadding(out);
        appendSection(out, s.name);
        for (const Line& l : s.lines) appendLine(out, l.parameter, l.value);
    }
    if (m_sections.empty() || m_sections.back().name != kEndSection) appendPadding(out);
    return out;
}

// Whole lines of the sections again, each copy under its section's own line, until the text
// is long enough: what a reader takes from the text stays the same whichever copy it reads.
void RelayConfig::appendPadding(std::string& out) const {
    const bool hasLines = std::any_of(m_sections.begin(), m_sections.end(), [](const Section& s) {
        return s.name != kEndSection && !s.lines.empty();
    });
    if (!hasLines) return;
    while (out.size() < m_padTo) {
        for (const Section& s : m_sections) {
            if (s.name == kEndSection || s.lines.empty()) continue;
            appendSection(out, s.name);
            for (const Line& l : s.lines) {
                appendLine(out, l.parameter, l.value);
                if (out.size() >= m_padTo) return;
            }
        }
    }
}

const RelayConfig::Line* RelayConfig::find(const std::vector<Section>& sections,
                                           std::string_view section, std::string_view parameter) {
    for (const Section& s : sections) {
        if (s.name != section) continue;
        for (const Line& l : s.lines)
            if (l.parameter == parameter) return &l;
    }
    return nullptr;
}

std::optional<std::string> RelayConfig::value(std::string_view section,
                                              std::string_view parameter) const {
    const Line* line = find(m_sections, section, parameter);
    if (line == nullptr) return std::nullopt;
    return line->value;
}

RelayConfig::Section& RelayConfig::sectionNamed(std::string_view name) {
    for (Section& s : m_sections)
        if (s.name == name) return s;
    auto at = std::find_if(m_sections.begin(), m_sections.end(),
                           [](const Section& s) { return s.name == kEndSection; });
    return *m_sections.insert(at, Section{std::string(name), {}});
}

void RelayConfig::set(std::string_view section, std::string_view parameter,
                      std::string_view value) {
    Section& s = sectionNamed(section);
    for (Line& l : s.lines) {
        if (l.parameter != parameter) continue;
        l.value = std::string(value);
        return;
    }
    s.lines.push_back(Line{std::string(parameter), std::string(value)});
}

std::optional<std::string> RelayConfig::setDefault(std::string_view section,
                                                   std::string_view parameter) {
    if (const Line* fallback = find(*m_defaults, section, parameter)) {
        const std::string value = fallback->value;
        set(section, parameter, value);
        return value;
    }
    for (Section& s : m_sections) {
        if (s.name != section) continue;
        s.lines.erase(std::remove_if(s.lines.begin(), s.lines.end(),
                                     [&](const Line& l) { return l.parameter == parameter; }),
                      s.lines.end());
    }
    return std::nullopt;
}

}  // namespace ostrel::relaysim
