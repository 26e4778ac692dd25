#pragma once
// A simulated device's configuration: its text as sections of "parameter=value" lines (the
// default text of its generation to begin with), what a parameter read finds in it, and what a
// parameter write or a return to the default changes. The device keeps it across connections,
// so a second read shows what was written. Texts are 8-bit, as they travel.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::relaysim {

class RelayConfig {
public:
    RelayConfig() = default;
    // An INI-like text: "[section]" lines and "parameter=value" lines (CR LF or LF; lines of
    // other forms are skipped).
    explicit RelayConfig(std::string_view defaultText);

    // The configuration file the device uploads: every section with its lines, CR LF each.
    std::string text() const;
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

    std::vector<Section> m_sections;
    std::vector<Section> m_defaults;
};

}  // namespace ostrel::relaysim
