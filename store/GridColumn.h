#pragma once
// The column table of a grid: one descriptor per column the grid can show, fixed in the program
// and changed only in memory by the layout operations (width, alignment and position). The
// descriptor also carries the value kind that formats and edits the cells, the editing limits and
// the optional lookup join of the query builder.
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

namespace grid_align {
inline constexpr int kLeft = 0;
inline constexpr int kRight = 1;
inline constexpr int kCentre = 2;
}  // namespace grid_align

// Value kinds of a column, for display (the cell formatter) and for editing (the cell editor).
namespace cell_kind {
inline constexpr int kText = 0;
inline constexpr int kNumber = 1;
inline constexpr int kDateTime = 2;
inline constexpr int kDate = 3;
inline constexpr int kTime = 4;
inline constexpr int kHex4 = 5;         // shown "%04X"
inline constexpr int kAccountCode = 6;  // digits and B to F
inline constexpr int kPhone = 7;
inline constexpr int kAddress = 8;  // digits and "."
inline constexpr int kMac = 9;      // hexadecimal digits, ":" and "-"
inline constexpr int kTick = 10;    // the OK symbol when non-zero
inline constexpr int kOpenClose1 = 14;
inline constexpr int kOpenClose100 = 15;
inline constexpr int kOkError1 = 16;
inline constexpr int kOkError100 = 17;
inline constexpr int kDecimal = 20;  // "%ld" or "%.02f"
inline constexpr int kDuration = 98;
inline constexpr int kChoice = 99;
}  // namespace cell_kind

// Character set bits of kind 0 editing (0: any character). For the date kinds bit 1 means that
// the stored value is in Unix seconds.
namespace char_set {
inline constexpr int kLower = 1;
inline constexpr int kUpper = 2;
inline constexpr int kDigits = 4;
inline constexpr int kPrintableAscii = 8;  // except the apostrophe
inline constexpr int kPrintable = 16;      // any printable character except the apostrophe
inline constexpr int kApostrophe = 32;
inline constexpr int kControl = 128;  // and above: also control characters below 26
inline constexpr int kUnixSeconds = 1;
}  // namespace char_set

inline constexpr int kHiddenPosition = -1;
inline constexpr std::size_t kMaxColumnTitle = 101;

struct GridColumn {
    std::string key;    // database column or expression; also finds the column by name
    std::string title;  // header text, at most kMaxColumnTitle characters
    int width = 100;    // pixels
    int alignment = grid_align::kLeft;
    int position = kHiddenPosition;  // display position 0 to n-1, or hidden
    bool required = false;           // cannot be hidden in the settings dialog
    int kind = cell_kind::kText;
    bool editable = false;
    int charSet = 0;
    int maxLength = 0;  // editor text limit (0: none)
    // Integer editing: bounds (both 0: none) and rounding step (0: none). Choice editing: the
    // first and last entry of the choice table and the stride (0 means 1).
    int minimum = 0;
    int maximum = 0;
    int step = 0;
    std::string unit;  // shown after the value, separated by a blank
    // Optional lookup join of the query builder.
    std::string joinTable;
    std::string joinAlias;
    std::string joinColumn;
    std::string joinKey;
    std::string localKey;              // the key when empty
    int sort = 0;                      // 0 none, 1 ascending
    std::string settingsTitle;         // shown in the settings dialog instead of the title
    std::vector<std::string> choices;  // the choice table of kind 99

    bool isVisible() const { return position >= 0; }
    const std::string& titleInSettings() const {
        return settingsTitle.empty() ? title : settingsTitle;
    }
};

using GridColumns = std::vector<GridColumn>;

// Table indexes of the visible columns in display order.
std::vector<int> displayOrder(const GridColumns& columns);
// The table index of the column with that key, -1 when none has it.
int findColumn(const GridColumns& columns, std::string_view key);
// The alignment names of the settings dialog: "left", "right", "center"; any other name is left.
std::string_view alignmentName(int alignment);
int alignmentOfName(std::string_view name);

}  // namespace ostrel
