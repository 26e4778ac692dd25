#pragma once
// The live status record and the event list as ostrel-cli prints them. Text: the Status page's
// groups and field names with each state in words ("OK", "Error", "Not tested", "Off"...), and
// the Event page's columns; every text that came from the device has its control bytes written
// as \xNN, so that it cannot move the cursor or split a line. JSON: one object per round or per
// event, the record's own state codes (-1 none, 0 error, 1 OK, 2 warning or not tested,
// 3 no network or input "*", 4 output off, 5 output on, 100 not yet known) and numbers as
// numbers.
#include "device/live/EventList.h"
#include "device/live/LiveStatusRecord.h"

#include <functional>
#include <string>

namespace ostrel::cli {

// Device text (8-bit) as UTF-8.
using DisplayText = std::function<std::string(const std::string&)>;

// mainVersion picks the channel labels and the fields of that generation (WAN and DNS tests
// for the first, the tamper contact for the second).
std::string statusLines(const LiveStatusRecord& r, int mainVersion, const DisplayText& display);
std::string statusJson(const LiveStatusRecord& r, const DisplayText& display);

// The header line of the event columns, then one tab-separated line per row.
std::string eventHeaderLine();
std::string eventLine(const EventRow& row, const DisplayText& display);
std::string eventLines(const EventList& events, const DisplayText& display);
// One object per event.
std::string eventJson(const EventRow& row, const DisplayText& display);
// The whole list: one object per line.
std::string eventsJson(const EventList& events, const DisplayText& display);

// The word of a state as the Status page names it, by the kind of indicator.
enum class IndicatorKind { Link, Test, Input, Output, Reading };
std::string stateWord(IndicatorKind kind, int state);

}  // namespace ostrel::cli
