#pragma once
// The live status record and the event list as ostrel-cli prints them: one "key: value" line
// per field, or one JSON object (a round) / one JSON array of objects (the events). States are
// the record's codes (-1 none, 0 error, 1 OK, 2 warning, 3 no network or "*", 4 output off,
// 5 output on, 100 not yet); a group of states is printed as a list.
#include "device/live/EventList.h"
#include "device/live/LiveStatusRecord.h"

#include <functional>
#include <string>

namespace ostrel::cli {

// Device text (8-bit) as UTF-8.
using DisplayText = std::function<std::string(const std::string&)>;

std::string statusLines(const LiveStatusRecord& r, const DisplayText& display);
std::string statusJson(const LiveStatusRecord& r, const DisplayText& display);
std::string eventLines(const EventList& events, const DisplayText& display);
std::string eventsJson(const EventList& events, const DisplayText& display);

}  // namespace ostrel::cli
