/*
 * Turns events into the fixed-column text both device generations print, and keeps the log those
 * events come from. add numbers an event and appends it, acknowledge later writes a delivery time
 * into the stored copy, and the line functions read the record without changing it. Sources are
 * stored as first-generation codes and translated only when a second-generation line is built.
 * Numbers grow toward the end of the log, and both numbering and eviction rely on that order.
 */
#include "sim/SimEvents.h"

#include <cstdio>

namespace ostrel::sim {

// Codes without a case of their own share 2, so 240, which sourceCodeOf gives for "extio", prints
// as 02 just like an unknown code.
int secondGenerationSource(int firstGenerationSource) {
    switch (firstGenerationSource) {
        case 16:
            return 1;
        case 32:
            return 3;
        case 48:
            return 4;
        case 64:
            return 20;
        default:
            return 2;
    }
}

int sourceCodeOf(std::string_view name) {
    if (name == "internal") return 16;
    if (name == "telco") return 32;
    if (name == "serial") return 48;
    if (name == "network") return 64;
    if (name == "extio") return 240;
    return 0;
}

std::string firstGenerationEventLine(const SimEvent& event) {
    std::string code = event.code;
    // Only the code gets its zeros replaced, so this runs before group and zone are joined on:
    // code 1602, group 1, zone 0 gives 16A201000.
    for (char& c : code)
        if (c == '0') c = 'A';
    char line[160];
    std::snprintf(line, sizeof line, "#%u|%d|0|%s%02d%03d|%lld|%lld", event.number, event.source,
                  code.c_str(), event.group % 100, event.zone % 1000,
                  static_cast<long long>(event.receivedAt),
                  static_cast<long long>(event.acknowledgedAt[0]));
    return line;
}

std::string secondGenerationEventLine(const SimEvent& event) {
    char line[200];
    // The remainders keep large numbers from widening their columns: event 10000 prints as 0000.
    std::snprintf(line, sizeof line,
                  "%04u   %02d  CID:  %-4.4s %02d %03d (%lld) 1:%lld 2:%lld 3:%lld 4:%lld",
                  event.number % 10000, secondGenerationSource(event.source), event.code.c_str(),
                  event.group % 100, event.zone % 1000, static_cast<long long>(event.receivedAt),
                  static_cast<long long>(event.acknowledgedAt[0]),
                  static_cast<long long>(event.acknowledgedAt[1]),
                  static_cast<long long>(event.acknowledgedAt[2]),
                  static_cast<long long>(event.acknowledgedAt[3]));
    return line;
}

std::string liveEventValue(const SimEvent& event) {
    char line[120];
    // Times take ten digits (zero-padded before 2001), so the value has its 37 characters.
    std::snprintf(line, sizeof line, "%06u %02d CID: %-4.4s %02d %03d %010lld",
                  event.number % 1000000, secondGenerationSource(event.source), event.code.c_str(),
                  event.group % 100, event.zone % 1000, static_cast<long long>(event.receivedAt));
    return line;
}

std::string pathAcknowledgementValue(const SimEvent& event, int path) {
    // A path outside 1 to 4 is reported as path 1, which keeps the array index in range.
    const int index = path >= 1 && path <= 4 ? path - 1 : 0;
    const std::int64_t at = event.acknowledgedAt[static_cast<std::size_t>(index)];
    // "0" when the path did not deliver it; a time takes ten digits, so the value has 23.
    char line[80];
    if (at == 0)
        std::snprintf(line, sizeof line, "%06u P%dAck 0", event.number % 1000000, index + 1);
    else
        std::snprintf(line, sizeof line, "%06u P%dAck %010lld", event.number % 1000000, index + 1,
                      static_cast<long long>(at));
    return line;
}

SimEventLog SimEventLog::withSampleEvents(std::int64_t now) {
    SimEventLog log;
    log.add(16, "1305", 0, 0, now - 3600);  // power-up reset
    log.add(64, "1602", 1, 0, now - 3000);  // periodic test
    log.add(32, "1130", 1, 5, now - 1800);  // burglary, zone 5
    log.add(32, "3130", 1, 5, now - 1700);  // burglary restore, zone 5
    log.add(48, "1401", 1, 12, now - 600);  // opening by user 12
    for (const SimEvent& e : std::vector<SimEvent>(log.m_events))
        log.acknowledge(e.number, 1, e.receivedAt + 2);
    return log;
}

// The returned reference points into the vector and holds only until the next add, which may move
// or erase elements.
const SimEvent& SimEventLog::add(int source, std::string code, int group, int zone,
                                 std::int64_t receivedAt) {
    SimEvent event;
    // Continues from the newest event, not from the log's size, so numbers go on rising once old
    // events are dropped: a full log of 1 to 100 loses 1 and gains 101.
    event.number = newestNumber() + 1;
    event.source = source;
    event.code = std::move(code);
    event.group = group;
    event.zone = zone;
    event.receivedAt = receivedAt;
    if (m_events.size() >= kMaxEvents) m_events.erase(m_events.begin());
    m_events.push_back(std::move(event));
    return m_events.back();
}

bool SimEventLog::acknowledge(unsigned number, int path, std::int64_t at) {
    if (path < 1 || path > 4) return false;
    for (SimEvent& event : m_events) {
        if (event.number != number) continue;
        // Paths count from 1, the array from 0; a repeated acknowledgement overwrites the earlier
        // time.
        event.acknowledgedAt[static_cast<std::size_t>(path - 1)] = at;
        return true;
    }
    return false;
}

const SimEvent* SimEventLog::find(unsigned number) const {
    for (const SimEvent& event : m_events)
        if (event.number == number) return &event;
    return nullptr;
}

unsigned SimEventLog::newestNumber() const {
    return m_events.empty() ? 0 : m_events.back().number;
}

}  // namespace ostrel::sim
