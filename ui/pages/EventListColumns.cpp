#include "EventListColumns.h"

namespace ostrel::ui {
namespace {

GridColumn eventColumn(const char* key, const char* title, int width, int alignment, int position) {
    GridColumn c;
    c.key = key;
    c.title = title;
    c.width = width;
    c.alignment = alignment;
    c.position = position;
    return c;
}

}  // namespace

GridColumns eventColumns() {
    using namespace grid_align;
    GridColumns columns = {
        eventColumn("Nr.", "Nr.", 40, kLeft, 0),
        eventColumn("source", "Source", 50, kLeft, 1),
        eventColumn("event", "Event", 120, kLeft, 2),
        eventColumn("event", "Code", 45, kCentre, 3),
        eventColumn("group", "Group", 45, kCentre, 4),
        eventColumn("zone", "Zn/Us", 45, kCentre, 5),
        eventColumn("rectime", "Receive time", 120, kLeft, 6),
        eventColumn("reptimeA", "Path #A", 60, kCentre, 7),
        eventColumn("reptimeB", "Path #B", 60, kCentre, 8),
        eventColumn("reptimeC", "Path #C", 60, kCentre, 9),
        eventColumn("reptimeD", "Path #D", 60, kCentre, 10),
    };
    // The event number identifies a row.
    columns[event_column::kNumber].required = true;
    return columns;
}

int pathOfEventColumn(int tableIndex) {
    const int path = tableIndex - event_column::kPathA;
    return path >= 0 && path < EventRow::kPathCount ? path : -1;
}

}  // namespace ostrel::ui
