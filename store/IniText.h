#pragma once
// The in-memory ini reader for configuration texts, configuration files and the credentials
// file: a block of 8-bit characters of known size (it need not be terminated). Comparisons are
// exact and case-sensitive. Lines are separated by LF; a value runs from after the "=" up to
// the next CR (or the end of the text).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ostrel {

// With a key: puts into result the key's value in the section, or the default when the
// section or the key is missing or the value is empty, at most resultSize - 1 characters, and
// returns the result's length. Without a key (nullopt): returns 1 when the section exists, 0
// when it does not (result is left empty).
//
// The section header is the first "[" of the text whose text up to and including the next "]"
// is "[" + section + "]", even when that "[" stands inside a value line. The section's lines
// run from the line after the header up to a line that begins with "[".
std::size_t readIniValue(std::string_view text, std::string_view section,
                         std::optional<std::string_view> key, std::string_view defaultValue,
                         std::string& result, std::size_t resultSize);

// The same answers as readIniValue for many lookups in one text: the text is indexed once, each
// section's lines the first time the section is asked for. The text must outlive the index.
class IniTextIndex {
public:
    explicit IniTextIndex(std::string_view text);

    bool hasSection(std::string_view section);
    std::size_t lookup(std::string_view section, std::string_view key,
                       std::string_view defaultValue, std::string& result, std::size_t resultSize);
    // The value lookup would copy, without the default: at most maxLength characters of the
    // key's value, empty when the section or the key is missing or the value is empty. It
    // points into the text.
    std::string_view valueOf(std::string_view section, std::string_view key, std::size_t maxLength);

private:
    struct Section {
        bool found = false;
        // The first line of each key: the value's start in the text.
        std::unordered_map<std::string_view, std::size_t> values;
    };
    // Finds a section by a view of its name without making a text of it.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    const Section& section(std::string_view name);

    std::string_view m_text;
    // Each "[" of the text with the position of the next "]" after it.
    std::vector<std::pair<std::size_t, std::size_t>> m_brackets;
    std::unordered_map<std::string, Section, NameHash, std::equal_to<>> m_sections;
    // The section asked for last: callers mostly ask for the keys of one section in a row.
    const Section* m_lastSection = nullptr;
    std::string m_lastName;
};

}  // namespace ostrel
