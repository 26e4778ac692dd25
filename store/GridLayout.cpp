/*
 * Turns a grid's columns into ini entries and back. On reading, parseLayoutEntry checks only the
 * form of an entry and readSection copies its numbers into the column; load and restoreDefault
 * then both finish with normaliseLayout, which repairs ranges and order. Entries are matched to
 * columns by table index, so inserting or moving a column in the table makes saved entries apply
 * to different columns. GridLayout keeps a reference to the profile file, which must outlive it.
 */
#include "GridLayout.h"

#include "core/ProfileFile.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

namespace ostrel {
namespace {

// Longest entry text read; an entry is three short numbers.
constexpr std::size_t kMaxEntryChars = 100;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A field: blanks, an optional sign and digits, blanks; an empty field is 0. A number beyond an
// int is kept at the nearest bound, which the normalisation then refuses.
std::optional<int> fieldNumber(std::string_view field) {
    field = trimmed(field);
    if (field.empty()) return 0;
    const bool negative = field.front() == '-';
    if (field.front() == '-' || field.front() == '+') field.remove_prefix(1);
    // A sign with no digits is malformed, unlike an empty field, which counts as 0.
    if (field.empty()) return std::nullopt;
    long long value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        // Capping after each digit keeps value * 10 inside a long long however many digits follow.
        // The cap of 2^32 is still beyond an int, so the clamp below turns it into INT32_MAX or
        // INT32_MIN.
        value = std::min<long long>(value * 10 + (c - '0'), 1LL << 32);
    }
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

bool widthInRange(int width) {
    return width >= kMinColumnWidth && width <= kMaxColumnWidth;
}

}  // namespace

std::string layoutEntryText(const GridColumn& column) {
    return std::to_string(column.width) + "," + std::to_string(column.alignment) + "," +
           std::to_string(column.position);
}

std::optional<LayoutEntry> parseLayoutEntry(std::string_view text) {
    // Without the blank test an empty entry would parse as 0,0,0, since empty fields count as 0.
    if (trimmed(text).empty() || text.size() > kMaxEntryChars) return std::nullopt;
    int numbers[3] = {0, 0, 0};
    std::size_t start = 0;
    for (int field = 0; field < 3; ++field) {
        const std::size_t comma = text.find(',', start);
        const std::string_view piece =
            text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        const std::optional<int> n = fieldNumber(piece);
        if (!n) return std::nullopt;
        numbers[field] = *n;
        // The remaining numbers keep their 0: "120,1" gives width 120, alignment 1, position 0.
        if (comma == std::string_view::npos) break;
        start = comma + 1;  // anything after the third field is not read
    }
    return LayoutEntry{numbers[0], numbers[1], numbers[2]};
}

void normaliseLayout(GridColumns& columns, const GridColumns& builtIn) {
    const int count = static_cast<int>(columns.size());
    for (std::size_t i = 0; i < columns.size() && i < builtIn.size(); ++i) {
        GridColumn& c = columns[i];
        if (!widthInRange(c.width)) c.width = builtIn[i].width;
        if (c.alignment < grid_align::kLeft || c.alignment > grid_align::kCentre)
            c.alignment = builtIn[i].alignment;
        // The hidden position -1 passes. With 4 columns, -1 to 3 are kept and 4 takes the built-in
        // position.
        if (c.position < kHiddenPosition || c.position >= count) c.position = builtIn[i].position;
    }
    // Taken after the repairs above, since it sorts by the repaired positions. Positions 3, -1, 3,
    // 0 give the indexes 3, 0, 2, so the columns end at 1, -1, 2, 0 if the hidden one is not
    // required.
    std::vector<int> order = displayOrder(columns);  // ties keep table order
    for (int i = 0; i < count; ++i) {
        const GridColumn& c = columns[static_cast<std::size_t>(i)];
        if (c.required && !c.isVisible()) order.push_back(i);
    }
    // Reached only when no column is visible and none is required; the built-in values are then
    // copied without renumbering.
    if (order.empty()) {
        for (std::size_t i = 0; i < columns.size() && i < builtIn.size(); ++i) {
            columns[i].width = builtIn[i].width;
            columns[i].alignment = builtIn[i].alignment;
            columns[i].position = builtIn[i].position;
        }
        return;
    }
    for (GridColumn& c : columns) c.position = kHiddenPosition;
    for (std::size_t p = 0; p < order.size(); ++p)
        columns[static_cast<std::size_t>(order[p])].position = static_cast<int>(p);
}

GridLayout::GridLayout(const ProfileFile& guiIni, std::string section)
    : m_file(guiIni), m_section(std::move(section)) {}

bool GridLayout::writeDefault(const GridColumns& columns) const {
    const std::string section = defaultSection();
    // Key "0" stands for the whole section: if it exists, stored defaults are left alone and the
    // result is still true.
    if (m_file.read(section, "0")) return true;
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t i = 0; i < columns.size(); ++i)
        entries.emplace_back(std::to_string(i), layoutEntryText(columns[i]));
    return m_file.writeKeys(section, entries);
}

// An entry replaces all three values of its column or none of them. The numbers are not
// range-checked here, so callers must normalise afterwards.
void GridLayout::readSection(const std::string& section, GridColumns& columns) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::optional<std::string> text = m_file.read(section, std::to_string(i));
        if (!text) continue;
        const std::optional<LayoutEntry> entry = parseLayoutEntry(*text);
        if (!entry) continue;
        columns[i].width = entry->width;
        columns[i].alignment = entry->alignment;
        columns[i].position = entry->position;
    }
}

void GridLayout::load(GridColumns& columns, const GridColumns& builtIn) const {
    readSection(m_section, columns);
    normaliseLayout(columns, builtIn);
}

bool GridLayout::save(const GridColumns& columns) const {
    // An empty table also stops here, because none_of is true for an empty range.
    if (std::none_of(columns.begin(), columns.end(),
                     [](const GridColumn& c) { return c.width != 0; }))
        return false;
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t i = 0; i < columns.size(); ++i)
        entries.emplace_back(std::to_string(i), layoutEntryText(columns[i]));
    return m_file.writeKeys(m_section, entries);
}

bool GridLayout::restoreDefault(GridColumns& columns, const GridColumns& builtIn) const {
    // The result reports only the removal; the default values are applied to the columns even when
    // it fails.
    const bool removed = m_file.removeSection(m_section);
    readSection(defaultSection(), columns);
    normaliseLayout(columns, builtIn);
    return removed;
}

}  // namespace ostrel
