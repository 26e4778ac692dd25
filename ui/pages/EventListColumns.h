#pragma once
// The columns of the Event page's list: number, source, event text, Contact ID code, group,
// zone or user, receive time and the acknowledgement time of each of the four paths, in the
// order of the event list's cells.
#include "device/live/EventList.h"
#include "store/GridColumn.h"

#include <string_view>

namespace ostrel::ui {

// The gui.ini section of the list's layout.
inline constexpr std::string_view kEventLayoutSection = "LISTVIEW_EVENT";

GridColumns eventColumns();

// The path (0 to 3) of a column of the table, -1 for the other columns.
int pathOfEventColumn(int tableIndex);

}  // namespace ostrel::ui
