#pragma once
// The column layout of a registered grid in gui.ini: one key per column (its index in the column
// table) with "width,alignment,position" in the grid's section, and the built-in layout in the
// section "<section>_DEFAULT". Whatever the file holds, a loaded layout is usable: every width
// in range, every visible column at its own position, the required columns shown and at least
// one column visible.
#include "store/GridColumn.h"

#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

class ProfileFile;

inline constexpr int kMinColumnWidth = 10;
inline constexpr int kMaxColumnWidth = 999;
inline constexpr std::string_view kDefaultSectionSuffix = "_DEFAULT";

struct LayoutEntry {
    int width = 0;
    int alignment = 0;
    int position = 0;
};

// "%d,%d,%d": width, alignment, position.
std::string layoutEntryText(const GridColumn& column);
// The three comma-separated numbers; a missing one reads as 0, what follows the third is not
// read. Nullopt when one of them is not a number (or the text is empty), so that the entry is
// left alone.
std::optional<LayoutEntry> parseLayoutEntry(std::string_view text);

// Makes a layout usable: a width outside kMinColumnWidth..kMaxColumnWidth and an alignment that
// is not one of the three take the built-in value, the visible columns are numbered 0, 1, ...
// in their order (a tie keeps table order), a hidden required column is shown after them, and a
// layout with no visible column becomes the built-in one. builtIn has the same columns.
void normaliseLayout(GridColumns& columns, const GridColumns& builtIn);

// The operations on a registered grid's layout. builtIn is the program's own column table.
class GridLayout {
public:
    GridLayout(const ProfileFile& guiIni, std::string section);

    const std::string& section() const { return m_section; }
    std::string defaultSection() const { return m_section + std::string(kDefaultSectionSuffix); }

    // When the default section has no key "0", writes every column's values there.
    bool writeDefault(const GridColumns& columns) const;
    // Reads each column's entry of the section (its current values where the entry is missing
    // or malformed) and normalises the result.
    void load(GridColumns& columns, const GridColumns& builtIn) const;
    // Writes every column's values to the section, unless every width is 0 (then nothing).
    bool save(const GridColumns& columns) const;
    // Deletes the section and gives every column the values of the default section (its current
    // values where an entry is missing).
    bool restoreDefault(GridColumns& columns, const GridColumns& builtIn) const;

private:
    void readSection(const std::string& section, GridColumns& columns) const;

    const ProfileFile& m_file;
    std::string m_section;
};

}  // namespace ostrel
