#pragma once
// The columns of the Event page's list: number, source, event text, Contact ID code, group,
// zone or user, receive time and the acknowledgement time of each of the four paths.
#include "store/GridColumn.h"

#include <string_view>

namespace ostrel::ui {

namespace event_column {
inline constexpr int kNumber = 0;
inline constexpr int kSource = 1;
inline constexpr int kEvent = 2;
inline constexpr int kCode = 3;
inline constexpr int kGroup = 4;
inline constexpr int kZone = 5;
inline constexpr int kReceiveTime = 6;
inline constexpr int kPathA = 7;  // Path #A to #D: 7 to 10
inline constexpr int kPathCount = 4;
inline constexpr int kCount = 11;
}  // namespace event_column

// The gui.ini section of the list's layout.
inline constexpr std::string_view kEventLayoutSection = "LISTVIEW_EVENT";

GridColumns eventColumns();

// The path (0 to 3) of a column of the table, -1 for the other columns.
int pathOfEventColumn(int tableIndex);

}  // namespace ostrel::ui
