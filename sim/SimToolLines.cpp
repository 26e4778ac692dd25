/*
 * Turns the simulated device's state into text lines for the tool. Each builder picks a tag, forms
 * the value from what it is given and passes both to toolLine, which adds the line end.
 * shortenedToolLines works afterwards on finished text and relies on those line ends to find where
 * a line stops.
 */
#include "sim/SimToolLines.h"

#include "sim/DeviceTexts.h"
#include "sim/SimTime.h"

#include <cstdio>

namespace ostrel::sim {

std::string toolLine(std::string_view tag, std::string_view value) {
    std::string out(tag);
    out += value;
    out += text::kLineEnd;
    return out;
}

std::string heartbeatLine(const ClockView& clock, bool clockPushed) {
    return toolLine(clockPushed ? text::kToolHeartbeatNoPush : text::kToolHeartbeat,
                    "_" + (clock.set ? clockText(clock.utcSeconds) : std::string()));
}

std::string powerLine(const SimLiveState& state) {
    return toolLine(text::kToolPower, state.volts);
}

std::string ethernetLine(const SimLiveState& state) {
    if (!state.ethernetLink) return toolLine(text::kToolEthernet, text::kToolEthernetDown);
    return toolLine(text::kToolEthernet, std::string("Link:1 Net:") + (state.lanOk ? "1" : "0") +
                                             " DHCP:" + (state.dhcp ? "1" : "0"));
}

std::string cloudLine(const SimLiveState& state) {
    if (state.cloud.empty()) return toolLine(text::kToolCloud, text::kToolCloudDown);
    return toolLine(text::kToolCloud, std::string(text::kToolCloudUp) + state.cloud);
}

std::string modemLine(const SimIdentity& identity, const SimLiveState& state) {
    const int slot = state.workingSim;
    // The slot is checked before it serves as an index: slot 1 reads sims[0] and slot 2 sims[1],
    // while another number or a missing card ends here.
    if ((slot != 1 && slot != 2) || !simPresent(identity, slot))
        return toolLine(text::kToolModem, text::kV2None);
    const SimSimCard& card = state.sims[static_cast<std::size_t>(slot - 1)];
    return toolLine(text::kToolModem, "SIM" + std::to_string(slot) + "," + card.rat + "," +
                                          std::to_string(card.signal));
}

std::string eventPointerLine(unsigned newestEvent) {
    char value[16];
    // The modulo keeps the number at six digits, so 1000006 prints as 000006 and fits the buffer.
    std::snprintf(value, sizeof value, "%06u", newestEvent % 1000000);
    return toolLine(text::kToolEventPointer, value);
}

std::string shortenedToolLines(std::string_view lines) {
    std::string out;
    while (!lines.empty()) {
        const std::size_t end = lines.find(text::kLineEnd);
        const std::string_view whole = lines.substr(0, end);
        // Only the text before the line end is halved, rounding down: the 13 characters of
        // "TOOL>PWR|12.1" become "TOOL>P".
        out += whole.substr(0, whole.size() / 2);
        if (end == std::string_view::npos) break;
        out += text::kLineEnd;
        lines.remove_prefix(end + text::kLineEnd.size());
    }
    return out;
}

}  // namespace ostrel::sim
