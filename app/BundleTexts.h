#pragma once
// The plain-text pages of a support bundle: the device's identification, the live status
// record and the event list as the tool holds them, one "name: value" line per field (state
// codes as numbers, -1 none, 0 error, 1 OK, 2 warning, 3 no network, 4 output off, 5 output on,
// 100 not yet known), so that a reader of any version can tell them apart. Texts from the
// device are given as they came (8-bit) through the display function.
#include "device/link/DeviceIdentity.h"
#include "device/live/EventList.h"
#include "device/live/LiveStatusRecord.h"

#include <functional>
#include <string>

namespace ostrel {

// Device text (8-bit code page) as UTF-8.
using BundleDisplay = std::function<std::string(const std::string&)>;

std::string identityText(const DeviceIdentity& identity, int mainVersion,
                         const BundleDisplay& display);
std::string statusRecordText(const LiveStatusRecord& record, const BundleDisplay& display);
// A header line, then one tab-separated line per event in the list's order.
std::string eventListText(const EventList& events, const BundleDisplay& display);

}  // namespace ostrel
