#include "ProfileFile.h"

#include "AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
#include <sstream>
#include <vector>

namespace ostrel {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool equalNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::optional<std::string> loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size < 0 || static_cast<std::size_t>(size) > ProfileFile::kMaxFileBytes) return std::nullopt;
    in.seekg(0);
    std::string data(static_cast<std::size_t>(size), '\0');
    in.read(data.data(), size);
    if (!in) return std::nullopt;
    return data;
}

std::vector<std::string> splitLines(const std::string& data) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The section name of a "[name]" line, or nullopt for other lines.
std::optional<std::string> sectionName(const std::string& line) {
    const std::string t = trim(line);
    if (t.empty() || t.front() != '[') return std::nullopt;
    const std::size_t close = t.find(']');
    return trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

bool isComment(const std::string& line) {
    const std::string t = trim(line);
    return !t.empty() && t.front() == ';';
}

// The key of a "key=value" line, or nullopt.
std::optional<std::string> keyOf(const std::string& line) {
    if (isComment(line)) return std::nullopt;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return std::nullopt;
    return trim(line.substr(0, eq));
}

std::string valueOf(const std::string& line) {
    std::string v = trim(line.substr(line.find('=') + 1));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

std::optional<std::string> ProfileFile::read(const std::string& section, const std::string& key) const {
    const auto data = loadFile(m_path);
    if (!data) return std::nullopt;
    bool inSection = false;
    for (const std::string& line : splitLines(*data)) {
        if (const auto name = sectionName(line)) {
            inSection = equalNoCase(*name, section);
            continue;
        }
        if (!inSection) continue;
        const auto k = keyOf(line);
        if (k && equalNoCase(*k, key)) return valueOf(line);
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> ProfileFile::readSection(
    const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> entries;
    const auto data = loadFile(m_path);
    if (!data) return entries;
    bool inSection = false;
    for (const std::string& line : splitLines(*data)) {
        if (const auto name = sectionName(line)) {
            inSection = equalNoCase(*name, section);
            continue;
        }
        if (!inSection) continue;
        if (const auto k = keyOf(line)) entries.emplace_back(*k, valueOf(line));
    }
    return entries;
}

std::string ProfileFile::readString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, std::size_t maxLength) const {
    std::string value = read(section, key).value_or(defaultValue);
    if (value.size() > maxLength) value.resize(maxLength);
    return value;
}

int ProfileFile::parseInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;  // saturate, no overflow
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int ProfileFile::readInt(const std::string& section, const std::string& key, int defaultValue) const {
    const auto value = read(section, key);
    return value ? parseInt(*value) : defaultValue;
}

bool ProfileFile::write(const std::string& section, const std::string& key,
                        const std::string& value) const {
    const std::string data = loadFile(m_path).value_or(std::string());
    const std::string eol = data.empty() || data.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::vector<std::string> lines = splitLines(data);
    const std::string newLine = key + "=" + value;

    bool inSection = false;
    std::optional<std::size_t> sectionEnd;  // index after the last non-empty line of the section
    bool done = false;
    for (std::size_t i = 0; i < lines.size() && !done; ++i) {
        if (const auto name = sectionName(lines[i])) {
            if (inSection) break;
            inSection = equalNoCase(*name, section);
            if (inSection) sectionEnd = i + 1;
            continue;
        }
        if (!inSection) continue;
        const auto k = keyOf(lines[i]);
        if (k && equalNoCase(*k, key)) {
            lines[i] = newLine;
            done = true;
        } else if (!trim(lines[i]).empty()) {
            sectionEnd = i + 1;
        }
    }
    if (!done) {
        if (sectionEnd) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), newLine);
        } else {
            if (!lines.empty() && !trim(lines.back()).empty()) lines.emplace_back();
            lines.push_back("[" + section + "]");
            lines.push_back(newLine);
        }
    }
    std::string out;
    for (const std::string& line : lines) out += line + eol;
    return writeFileAtomically(m_path, out);
}

}  // namespace ostrel
