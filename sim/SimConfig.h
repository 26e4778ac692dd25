#pragma once
// The configuration a simulated device keeps, in the device's own text form: sections in square
// brackets, each followed by lines of parameter, '=' and value. The parameters a device knows
// are those of its default configuration; "rem" takes a parameter out of the text (the device
// then uses its built-in default) and "set" puts it back.
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::sim {

class SimConfig {
public:
    struct Entry {
        std::string section;
        std::string key;
        std::string value;
        bool present = true;
    };

    // Reads a configuration text. Lines ending "\r\n" or "\n"; ';' starts a comment line;
    // reading stops at the "[END]" section. A repeated parameter keeps its last value.
    static SimConfig parse(std::string_view text);

    // The text as the device prints it: CRLF line ends, sections without any present
    // parameter left out, and with the end marker the line "[END]" last.
    std::string text(bool withEndMarker) const;

    bool knows(std::string_view section, std::string_view key) const;
    // nullptr when unknown or taken out.
    const std::string* value(std::string_view section, std::string_view key) const;
    // False when the device does not know the parameter.
    bool set(std::string_view section, std::string_view key, std::string_view value);
    bool remove(std::string_view section, std::string_view key);
    // Takes the values of every parameter this configuration knows from another one; known
    // parameters the other lacks are taken out, parameters only the other has are ignored.
    void assignKnown(const SimConfig& other);

    const std::vector<Entry>& entries() const { return m_entries; }

private:
    Entry* find(std::string_view section, std::string_view key);
    const Entry* find(std::string_view section, std::string_view key) const;

    std::vector<Entry> m_entries;  // in text order, grouped by section
};

}  // namespace ostrel::sim
