/*
 * Reads pushed "TOOL>" lines one by one: each is picked by its three-letter tag, its value goes
 * into the live record, and work for the caller is gathered in the effects. Lines take effect in
 * text order, so a later one overrides an earlier one. Some results depend on the state already in
 * the record, so reading the same line twice can give a different outcome.
 */
#include "ToolLineParser.h"

#include "device/live/StatusCharacters.h"
#include "device/live/StatusText.h"

namespace ostrel {
namespace {

using namespace live_state;
constexpr std::size_t kTagLength = 9;  // "TOOL>" + three letters + "|"
constexpr int kClockToleranceSeconds = 5;

void ethernetLine(std::string_view v, LiveStatusRecord& r, ToolLineEffects& fx) {
    if (v.find("Link:0") != std::string_view::npos) {
        // A lost link shows as kError only if it was kOk just before; a second "Link:0" turns that
        // kError into kNone.
        r.ethernetState = r.ethernetState == kOk ? kError : kNone;
        r.lanTestState = r.lanTestState == kOk ? kError : kNone;
        r.dhcpState = r.wanTestState = r.dnsTestState = kNone;
        r.ethernetIp.clear();
    } else if (v.find("Link:1") != std::string_view::npos) {
        r.ethernetState = kOk;
        fx.readEthernetAddress = true;
    }
    // Tested after the link part, so in a value with both "Link:0" and "Net:1" the LAN test ends
    // as kOk.
    if (v.find("Net:1") != std::string_view::npos)
        r.lanTestState = kOk;
    else if (v.find("Net:0") != std::string_view::npos)
        r.lanTestState = kError;
    if (v.find("DHCP:1") != std::string_view::npos)
        r.dhcpState = kOk;
    else if (v.find("DHCP:0") != std::string_view::npos)
        r.dhcpState = kError;
}

void cloudLine(std::string_view v, LiveStatusRecord& r) {
    const std::size_t con = v.find("Con:");
    // Also returns when nothing follows "Con:", so rest[0] exists below.
    if (con == std::string_view::npos || con + 4 >= v.size()) return;
    const std::string_view rest = v.substr(con + 4);
    if (rest[0] == '1') {
        // The medium is looked for only after the comma. Without a comma or a known medium, the
        // links stay as they were.
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) return;
        const std::string_view medium = rest.substr(comma);
        if (medium.find("ETH") != std::string_view::npos)
            r.setCloudLink(CloudMedium::Ethernet, kOk);
        else if (medium.find("MOD") != std::string_view::npos)
            r.setCloudLink(CloudMedium::Modem, kOk);
        else if (medium.find("WFI") != std::string_view::npos)
            r.setCloudLink(CloudMedium::Wifi, kOk);
    } else if (rest[0] == '0') {
        for (int& link : r.cloudLinks) link = link == kOk ? kError : kNone;
    }
}

void oneLine(std::string_view line, LiveStatusRecord& r, const CalendarTime& utcNow,
             ToolLineEffects& fx) {
    // The size test guards line[8]. "TOOL>PWR|" alone passes, with an empty value.
    if (line.size() < kTagLength || line.substr(0, 5) != "TOOL>" || line[8] != '|') return;
    fx.anyLine = true;
    const std::string_view tag = line.substr(5, 3);
    const std::string_view v = line.substr(kTagLength);
    if (tag == "PWR") {
        setLimitedText(r.powerText, std::string(v) + "V", LiveStatusRecord::kMaxPowerText);
    } else if (tag == "HBT" || tag == "HBX") {
        // The time starts at the value's second character. The empty test is needed because
        // substr(1) on an empty view throws.
        const bool set = setDeviceClock(v.empty() ? v : v.substr(1), r, utcNow);
        fx.tick = set ? ToolLineEffects::Tick::Start : ToolLineEffects::Tick::Stop;
    } else if (tag == "ETH") {
        ethernetLine(v, r, fx);
    } else if (tag == "EVT") {
        fx.liveEvents.emplace_back(v);
    } else if (tag == "REP") {
        fx.acknowledgements.emplace_back(v);
    } else if (tag == "SRV") {
        setToolLineStates(r.servers, v);
        fx.linkStatesChanged = true;
    } else if (tag == "CHN") {
        setChannelStates(r, v, false);
        fx.linkStatesChanged = true;
    } else if (tag == "PTH") {
        // Only the first four paths are handed over; a line cannot change any others.
        setToolLineStates(std::span<int>(r.paths).first(4), v);
        fx.linkStatesChanged = true;
        fx.pathStatesChanged = true;
    } else if (tag == "CLD") {
        cloudLine(v, r);
    } else if (tag == "IOS") {
        parseInputOutputString(v, r);
    } else if (tag == "EXT") {
        if (v.size() >= 3 && v[2] == ':')
            fx.startRound = true;
        else
            parseExpansionString(v, r);
    }
    // "MOD" and "POI" carry nothing the tool shows.
}

}  // namespace

bool setDeviceClock(std::string_view value, LiveStatusRecord& r, const CalendarTime& utcNow) {
    const std::optional<CalendarTime> clock = parseDeviceTime(value);
    r.hasDeviceClock = clock.has_value();
    if (!clock) {
        r.deviceClock = {};
        r.clockState = kError;
        return false;
    }
    r.deviceClock = *clock;
    // kError stands for a clock more than five seconds off as well as for an unreadable one;
    // hasDeviceClock tells them apart.
    r.clockState = withinSeconds(*clock, utcNow, kClockToleranceSeconds) ? kOk : kError;
    return true;
}

ToolLineEffects parseToolLines(std::string_view text, LiveStatusRecord& r,
                               const CalendarTime& utcNow) {
    ToolLineEffects fx;
    std::string_view last;
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t end = text.find_first_of("\r\n", p);
        // Text after the last line break is read as a complete line, so a line split between two
        // calls is not joined.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(p, end - p);
        // The "\r\n" pair leaves an empty piece between its two characters, which is skipped and
        // does not count as the last line.
        if (!line.empty()) {
            oneLine(line, r, utcNow, fx);
            last = line;
        }
        p = end + 1;
    }
    // Any last line counts here, even one without a tool tag. A text with no lines also sets
    // pushClock, as the empty view differs from the tag.
    fx.pushClock = last.substr(0, kTagLength) != "TOOL>HBX|";
    return fx;
}

}  // namespace ostrel
