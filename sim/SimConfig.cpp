/*
 * Keeps configuration entries as one flat list grouped by section, read from text by parse() and
 * written back by text(). Parsing fixes which parameters exist; the other methods change only an
 * entry's value and its present flag. A parameter taken out therefore stays known and can be set
 * again, while an unknown one is never added.
 */
#include "sim/SimConfig.h"

#include "sim/DeviceTexts.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace ostrel::sim {

namespace {

// The lines are views into the given text, which must outlive them. A final newline adds no empty
// line: "a\r\nb\n" gives "a" and "b".
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a newline, end is npos and substr takes the whole rest.
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool isSectionLine(std::string_view line) {
    // The size test comes first because front() and back() must not be called on an empty view.
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

}  // namespace

SimConfig SimConfig::parse(std::string_view text) {
    // Sections keep the order in which they first appear; a section given twice is merged.
    std::vector<std::string> sectionOrder;
    std::unordered_map<std::string, std::size_t> sectionIndex;
    std::unordered_map<std::string, std::size_t> entryIndex;  // section '\0' key -> entry
    std::vector<std::pair<std::size_t, Entry>> entries;       // section index, entry
    std::size_t current = 0;
    bool inSection = false;
    const std::string endMarker(text::kV2ConfigEnd);
    for (std::string_view line : splitLines(text)) {
        if (line.empty() || line.front() == ';') continue;
        if (isSectionLine(line)) {
            // Tested before the name is registered, so the marker never becomes a section and
            // whatever follows it is ignored.
            if (line == endMarker) break;
            const std::string name(line.substr(1, line.size() - 2));
            const auto [it, added] = sectionIndex.emplace(name, sectionOrder.size());
            if (added) sectionOrder.push_back(name);
            current = it->second;
            inSection = true;
            continue;
        }
        const std::size_t equals = line.find('=');
        // Skips parameters before the first section, lines without '=' and lines with an empty
        // key.
        if (!inSection || equals == std::string_view::npos || equals == 0) continue;
        const std::string key(line.substr(0, equals));
        // Only the first '=' separates, so "a=b=c" gives key "a" and value "b=c". Spaces are kept.
        const std::string value(line.substr(equals + 1));
        // The zero character keeps the pairs "ab" with "c" and "a" with "bc" from sharing one
        // lookup key.
        const auto [it, added] =
            entryIndex.emplace(sectionOrder[current] + '\0' + key, entries.size());
        if (added)
            entries.push_back({current, {sectionOrder[current], key, value, true}});
        else
            entries[it->second].second.value = value;
    }
    // Brings a reopened section's entries together while keeping their order: A.x, B.y, A.z
    // becomes A.x, A.z, B.y. text() relies on this to print each heading once.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    SimConfig config;
    config.m_entries.reserve(entries.size());
    for (auto& [section, entry] : entries) config.m_entries.push_back(std::move(entry));
    return config;
}

std::string SimConfig::text(bool withEndMarker) const {
    std::string out;
    const std::string* section = nullptr;
    for (const Entry& entry : m_entries) {
        if (!entry.present) continue;
        // The heading waits for the first present entry, so a section with everything taken out
        // prints nothing.
        if (section == nullptr || *section != entry.section) {
            out += "[" + entry.section + "]\r\n";
            section = &entry.section;
        }
        out += entry.key + "=" + entry.value + "\r\n";
    }
    if (withEndMarker) out += std::string(text::kV2ConfigEnd) + "\r\n";
    return out;
}

// Also finds entries that are taken out; callers that care must check the present flag.
SimConfig::Entry* SimConfig::find(std::string_view section, std::string_view key) {
    for (Entry& entry : m_entries)
        if (entry.section == section && entry.key == key) return &entry;
    return nullptr;
}

const SimConfig::Entry* SimConfig::find(std::string_view section, std::string_view key) const {
    for (const Entry& entry : m_entries)
        if (entry.section == section && entry.key == key) return &entry;
    return nullptr;
}

bool SimConfig::knows(std::string_view section, std::string_view key) const {
    return find(section, key) != nullptr;
}

const std::string* SimConfig::value(std::string_view section, std::string_view key) const {
    const Entry* entry = find(section, key);
    return entry != nullptr && entry->present ? &entry->value : nullptr;
}

bool SimConfig::set(std::string_view section, std::string_view key, std::string_view value) {
    Entry* entry = find(section, key);
    if (entry == nullptr) return false;
    entry->value = std::string(value);
    entry->present = true;
    return true;
}

bool SimConfig::remove(std::string_view section, std::string_view key) {
    Entry* entry = find(section, key);
    if (entry == nullptr) return false;
    // The entry stays in the list, keeping its place in the text for a later set().
    entry->present = false;
    return true;
}

void SimConfig::assignKnown(const SimConfig& other) {
    for (Entry& entry : m_entries) {
        // A null result covers both a parameter the other does not know and one it has taken out;
        // either way it is taken out here.
        const std::string* value = other.value(entry.section, entry.key);
        entry.present = value != nullptr;
        if (value != nullptr) entry.value = *value;
    }
}

}  // namespace ostrel::sim
