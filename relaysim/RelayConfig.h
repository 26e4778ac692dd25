#pragma once
// A simulated device's configuration: its text as sections of "parameter=value" lines (the
// default text of its generation to begin with), what a parameter read finds in it, and what a
// parameter write or a return to the default changes. The device keeps it across connections,
// so a second read shows what was written. Texts are 8-bit, as they travel.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::relaysim {

class RelayConfig {
public:
    RelayConfig() : RelayConfig(std::string_view()) {}
    // An INI-like text: "[section]" lines and "parameter=value" lines (CR LF or LF; lines of
    // other forms are skipped).
    explicit RelayConfig(std::string_view defaultText);

    // The configuration file the device uploads: every section with its lines, CR LF each.
    // With padding asked for, the sections are repeated (their current lines, so every copy
    // agrees) in front of a closing "[END]" until the text is at least that long.
    std::string text() const;
    // The size the uploaded text is padded to (0: none).
    void padTo(std::size_t bytes) { m_padTo = bytes; }
    std::optional<std::string> value(std::string_view section, std::string_view parameter) const;
    // Sets the parameter, adding it (and its section) when the device lacks it.
    void set(std::string_view section, std::string_view parameter, std::string_view value);
    // Back to the default text's value; a parameter the default text lacks is removed. The
    // value it now has (nullopt: none).
    std::optional<std::string> setDefault(std::string_view section, std::string_view parameter);

private:
    struct Line {
        std::string parameter;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };
    static std::vector<Section> parse(std::string_view text);
    static const Line* find(const std::vector<Section>& sections, std::string_view section,
                            std::string_view parameter);
    Section& sectionNamed(std::string_view name);
    void appendPadding(std::string& out) const;

    std::vector<Section> m_sections;
    // The default text's sections never change: the copies of one configuration share them.
    std::shared_ptr<const std::vector<Section>> m_defaults;
    std::size_t m_padTo = 0;
};

}  // namespace ostrel::relaysim
