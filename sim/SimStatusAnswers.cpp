/*
 * Turns identity, live state and clock into the status texts of both generations, reading all of
 * it from the arguments and changing nothing. Second-generation commands go through one table of
 * names and builders, which serves both the test for a known command and the answer, so the two
 * cannot disagree. The first generation gets one block instead, for which path, channel, cloud and
 * SIM values are recoded into its own wording. The shortening functions work on finished answers,
 * line by line, and know nothing of the state behind them.
 */
#include "sim/SimStatusAnswers.h"

#include "sim/DeviceTexts.h"
#include "sim/SimTime.h"

#include <array>

namespace ostrel::sim {

namespace {

std::string line(std::string_view label, std::string_view value) {
    std::string out(label);
    out += value;
    out += text::kLineEnd;
    return out;
}

// While the clock is unset, utcSeconds is ignored and the start of 2000 is shown.
std::string clockValue(const ClockView& clock) {
    return clock.set ? clockText(clock.utcSeconds) : clockText(kUnsetClockSeconds);
}

// Null when the working slot is neither 1 nor 2, or when the identity names no card for it, so
// callers must test the result. The range check comes first because slot - 1 is used as the array
// index. The pointer leads into the context's state and lives no longer than that.
const SimSimCard* workingCard(const StatusContext& c) {
    const int slot = c.state.workingSim;
    if ((slot != 1 && slot != 2) || !simPresent(c.identity, slot)) return nullptr;
    return &c.state.sims[static_cast<std::size_t>(slot - 1)];
}

std::string ethernetStatus(const StatusContext& c) {
    const SimLiveState& s = c.state;
    const bool up = s.ethernetLink;
    std::string out;
    // The setting is tested before the link: with DHCP off the answer is "off" even without a
    // link, and only with DHCP on does the link decide between OK and failed.
    out += line(text::kV2EthDhcp, !s.dhcp ? text::kV2EthDhcpOff
                                  : up    ? text::kV2EthDhcpOk
                                          : text::kV2EthDhcpFail);
    out += line(text::kV2EthIp, up ? s.ethernetIp : std::string(text::kV2NoAddress));
    out += line(text::kV2EthMask, up ? s.netmask : std::string(text::kV2NoAddress));
    out += line(text::kV2EthGateway, up ? s.gateway : std::string(text::kV2NoAddress));
    return out;
}

std::string networkStatus(const StatusContext& c) {
    const bool up = c.state.ethernetLink;
    // lanOk can stay true while the cable is out, so it counts only together with the link.
    return line(text::kV2NetLink, up ? "1" : "0") +
           line(text::kV2NetNet, up && c.state.lanOk ? "1" : "0");
}

std::string wifiStatus(const StatusContext& c) {
    const SimLiveState& s = c.state;
    // With WiFi off the answer has three lines instead of four: the SSID line is left out, and the
    // signal is given as 0 although the state still holds its last value.
    if (!s.wifiOn)
        return line(text::kV2WifiState, text::kV2WifiDisabled) +
               line(text::kV2WifiLocalIp, text::kV2None) + line(text::kV2WifiRssi, "0");
    return line(text::kV2WifiState, text::kV2WifiConnected) + line(text::kV2WifiSsid, s.wifiSsid) +
           line(text::kV2WifiLocalIp, s.wifiIp) +
           line(text::kV2WifiRssi, std::to_string(s.wifiSignal));
}

// A known medium in the state wins. Otherwise the link is still being set up, and the answer names
// Ethernet when its link is up, else the modem when the working slot holds a card, else none.
std::string cloudStatus(const StatusContext& c) {
    const SimLiveState& s = c.state;
    std::string_view value = text::kV2None;
    if (s.cloud == "ETH")
        value = text::kV2CloudEthernet;
    else if (s.cloud == "MOD")
        value = text::kV2CloudModem;
    else if (s.cloud == "WFI")
        value = text::kV2CloudWifi;
    else if (s.ethernetLink)
        value = text::kV2CloudTryingEthernet;  // no link yet: it tries the first medium it has
    else if (workingCard(c) != nullptr)
        value = text::kV2CloudTryingModem;
    return line(text::kV2CloudConnection, value);
}

// Without a usable card the four text values read as none, but the signal stays a number, 0, so
// that its line can still be read as one.
std::string modemStatus(const StatusContext& c) {
    const SimSimCard* card = workingCard(c);
    const int slot = c.state.workingSim;
    std::string out;
    out += line(text::kV2MstatRat, card ? card->rat : std::string(text::kV2None));
    out += line(text::kV2MstatLocalIp, card ? card->localIp : std::string(text::kV2None));
    out += line(text::kV2MstatOperator, card ? card->network : std::string(text::kV2None));
    out += line(text::kV2MstatWorkingSim, card ? std::to_string(slot) : std::string(text::kV2None));
    out += line(text::kV2MstatLastSq, std::to_string(card ? card->signal : 0));
    return out;
}

// Reports both slots, whichever is working. Card values depend on the identity naming a card,
// while the APN comes from the configuration and is therefore shown even for an empty slot.
std::string simStatus(const StatusContext& c) {
    std::string out;
    for (int slot = 1; slot <= 2; ++slot) {
        const std::string name = "SIM" + std::to_string(slot);
        const bool present = simPresent(c.identity, slot);
        const SimSimCard& card = c.state.sims[static_cast<std::size_t>(slot - 1)];
        const std::string& ccid = slot == 1 ? c.identity.ccid1 : c.identity.ccid2;
        const std::string_view apn = slot == 1 ? c.apn1 : c.apn2;
        out += line(name + std::string(text::kV2SimStatusLabel),
                    present ? text::kV2SimReady : text::kV2SimAbsent);
        out += line(name + std::string(text::kV2SimImsiLabel),
                    present ? card.imsi : std::string(text::kV2None));
        out += line(name + std::string(text::kV2SimCcidLabel),
                    present ? ccid : std::string(text::kV2None));
        out += line(name + std::string(text::kV2SimApnLabel), apn.empty() ? text::kV2None : apn);
    }
    return out;
}

std::string reportingStatus(const StatusContext& c) {
    return line(text::kV2RepPath, c.state.paths) + line(text::kV2RepServers, c.state.servers) +
           line(text::kV2RepChannels, c.state.channels);
}

using Builder = std::string (*)(const StatusContext&);
// The builder is a plain function pointer, so a lambda in the table must not capture anything;
// whatever it needs has to come through the context.
struct RoundCommand {
    std::string_view name;
    Builder build;
};
// The names are matched exactly. The entries for iostat and xiostat send the state string without
// a label, so an empty expansion string, as in the first generation's default state, gives a bare
// line end. The telstat answer is fixed text and ignores the context.
const std::array<RoundCommand, 10> kRoundCommands{{
    {"ethstat", ethernetStatus},
    {"netstat", networkStatus},
    {"wstat", wifiStatus},
    {"clstat", cloudStatus},
    {"mstat", modemStatus},
    {"simstat", simStatus},
    {"repstat", reportingStatus},
    {"iostat", [](const StatusContext& c) { return c.state.io + std::string(text::kLineEnd); }},
    {"xiostat",
     [](const StatusContext& c) { return c.state.expansion + std::string(text::kLineEnd); }},
    {"telstat", [](const StatusContext&) { return std::string(text::kV2TelStat); }},
}};

// First generation: state characters of a path, and channels in the order Ethernet, WiFi,
// Modem with blanks between them ('X' not tested).
std::string_view firstGenerationPath(char state) {
    // Codes other than these three, 'N' included, are shown as no path.
    switch (state) {
        case '1':
            return text::kV1PathOk;
        case '0':
            return text::kV1PathError;
        case '*':
            return text::kV1PathNotTested;
        default:
            return text::kV1PathNone;
    }
}

// Each output position looks up its source index in kOrder: the fifth one reads index 8, which is
// WiFi 1. The default "1---1-------" thus becomes "1 - - - - - - - 1 - - -", with Modem 1 moved to
// ninth place.
std::string firstGenerationChannels(const std::string& channels) {
    // The state keeps Ethernet 1-4, Modem 1-4, WiFi 1-4; the block lists Ethernet, WiFi, Modem.
    static constexpr std::array<std::size_t, 12> kOrder{0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7};
    std::string out;
    for (std::size_t i = 0; i < kOrder.size(); ++i) {
        // A channel string that is too short counts as '-' from its end on, so the result has
        // twelve entries for input of any length.
        char c = kOrder[i] < channels.size() ? channels[kOrder[i]] : '-';
        if (c == '*') c = 'X';
        // This has to follow the replacement of '*', which would otherwise be turned into '-' as
        // well. It also maps 'N' to '-'.
        if (c != '1' && c != '0' && c != 'X') c = '-';
        if (i > 0) out += ' ';
        out += c;
    }
    return out;
}

// An empty cloud value means still connecting, and the medium named is then the one being tried:
// Ethernet while its link is up, the modem otherwise. With a cloud value present, anything but
// "WFI" and "MOD" is shown as Ethernet.
std::string firstGenerationCloud(const SimLiveState& s) {
    std::string_view medium = text::kV1CloudEthernet;
    if (s.cloud == "WFI") medium = text::kV1CloudWifi;
    if (s.cloud == "MOD" || (s.cloud.empty() && !s.ethernetLink)) medium = text::kV1CloudModem;
    return std::string(s.cloud.empty() ? text::kV1CloudConnecting : text::kV1CloudConnected) +
           std::string(medium);
}

std::string firstGenerationMobile(const SimIdentity& id, const SimLiveState& s) {
    // Anything but 2 counts as slot 1, which keeps the array index valid; workingCard instead
    // treats such a slot number as having no card.
    const int slot = s.workingSim == 2 ? 2 : 1;
    if (!simPresent(id, slot)) return std::string(text::kV1MobileNoSim);
    const SimSimCard& card = s.sims[static_cast<std::size_t>(slot - 1)];
    // An address of "-" marks a card that is registered but has no data connection, and this alone
    // picks the first word of the line.
    const bool data = card.localIp != "-";
    // "READY SIM0 SimNet-4G (23)": the SIM slot counted from 0, the network, its type, signal.
    return std::string(data ? text::kV1MobileReady : text::kV1MobileRegistered) + " SIM" +
           std::to_string(slot - 1) + " " + card.network + (card.rat == "GSM" ? "-2G" : "-4G") +
           " (" + std::to_string(card.signal) + ")";
}

std::string firstGenerationSim(const SimIdentity& id, const SimLiveState& s, int slot) {
    if (!simPresent(id, slot)) return std::string(text::kV1SimAbsent);
    const std::string& imsi = s.sims[static_cast<std::size_t>(slot - 1)].imsi;
    // The first five digits, the network code, are printed on their own before the whole IMSI. An
    // IMSI shorter than that is simply printed whole in both places.
    return std::string(text::kV1SimReady) + imsi.substr(0, 5) + std::string(text::kV1SimImsi) +
           imsi;
}

}  // namespace

bool isStatusRoundCommand(std::string_view command) {
    for (const RoundCommand& c : kRoundCommands)
        if (c.name == command) return true;
    return false;
}

std::string statusRoundAnswer(std::string_view command, const StatusContext& context) {
    for (const RoundCommand& c : kRoundCommands)
        if (c.name == command) return c.build(context);
    return {};
}

// The heading block of the second generation. Its device id includes the check digits, even where
// the serial number is printed without them.
std::string secondGenerationStatusBanner(const SimIdentity& id, const ClockView& clock,
                                         const SimLiveState& state, bool configReady) {
    std::string out;
    out += text::kLineEnd;
    out += text::kV2StatusHeading;
    out += text::kLineEnd;
    out += line(text::kV2LabelDeviceId, deviceIdText(id));
    out += line(text::kV2LabelFirmwareShort, id.firmware);
    // The running time is counted from the clock, so an unset clock gets a fixed text here, while
    // the UTC line below falls back to the start of 2000.
    out += line(text::kV2LabelMachineTime, clock.set ? machineTimeText(clock.utcSeconds)
                                                     : std::string(text::kV2UnsetMachineTime));
    out += line(text::kV2LabelUtcTime, clockValue(clock));
    out += line(text::kV2LabelPower,
                std::string(state.powerOk ? text::kV2PowerOk : text::kV2PowerFail) + " (" +
                    state.volts + "V)");
    out += line(text::kV2LabelConfig, configReady ? text::kV2ConfigReady : text::kV2ConfigNotReady);
    out += text::kV2Rule;
    out += text::kLineEnd;
    return out;
}

// Builds the block in a fixed order of lines, each value taken straight from the state or recoded
// by one of the firstGeneration helpers above.
std::string firstGenerationStatusBlock(const ClockView& clock, const SimIdentity& id,
                                       const SimLiveState& s, unsigned newestEvent) {
    std::string out;
    out += text::kLineEnd;
    out += text::kV1StatusStart;
    out += line(text::kV1StatusPower,
                s.volts + "V " + std::string(s.powerOk ? text::kV1PowerOk : text::kV1PowerFail));
    out +=
        line(text::kV1StatusTime,
             clockValue(clock) + std::string(clock.set ? text::kV1ClockSet : text::kV1ClockUnset));
    out += line(text::kV1StatusCloud, firstGenerationCloud(s));
    out += line(text::kV1StatusEthernet, s.ethernetLink
                                             ? std::string(text::kV1EthernetUp) + s.ethernetIp +
                                                   (s.dhcp ? " DHCP: 1" : " DHCP: 0")
                                             : std::string(text::kV1EthernetDown));
    // Prints one test as its name with 1 or 0 in brackets, such as "LAN (1)".
    const auto test = [](const char* name, bool ok) {
        return std::string(name) + (ok ? " (1)" : " (0)");
    };
    const bool up = s.ethernetLink;
    // All five tests need the link, so losing it turns the whole line to 0. LAN, WAN and DNS share
    // the one lanOk flag and change together.
    out +=
        line(text::kV1StatusEthStat,
             test("IP", up) + " " + test("DHCP", up && s.dhcp) + " " + test("LAN", up && s.lanOk) +
                 " " + test("WAN", up && s.lanOk) + " " + test("DNS", up && s.lanOk));
    out += line(text::kV1StatusWifi, s.wifiOn ? std::string(text::kV1WifiConnected) + s.wifiIp +
                                                    " (" + std::to_string(s.wifiSignal) + ")"
                                              : std::string(text::kV1WifiDisabled));
    out += line(text::kV1StatusMobile, firstGenerationMobile(id, s));
    out += line(text::kV1StatusSim1, firstGenerationSim(id, s, 1));
    out += line(text::kV1StatusSim2, firstGenerationSim(id, s, 2));
    // Paths 1 to 4 come from the state string, and a position it lacks reads as none. With the
    // default "1---" and the cloud over Ethernet, paths 1 and 5 are OK and 2 to 4 are none.
    for (std::size_t p = 0; p < 5; ++p) {
        // Path #5 is the cloud path: OK while the cloud link stands.
        const char state =
            p < 4 ? (p < s.paths.size() ? s.paths[p] : '-') : (s.cloud.empty() ? '0' : '1');
        out += line(std::string(text::kV1StatusPath) + std::to_string(p + 1) + " :",
                    firstGenerationPath(state));
    }
    out += line(text::kV1StatusServers, s.servers);
    out += line(text::kV1StatusChannels, firstGenerationChannels(s.channels));
    out += line(text::kV1StatusInputsOutputs, s.io);
    // Event number 0 stands for an empty log and is replaced by a text.
    out += line(text::kV1StatusNewestEvent, newestEvent == 0 ? std::string(text::kV1StatusNoEvent)
                                                             : std::to_string(newestEvent));
    out += text::kV1StatusEnd;
    return out;
}

namespace {

// Calls cut(line) for every line of the text (without its "\r\n") and joins the results.
template <typename Cut>
std::string eachLine(std::string_view text, Cut cut) {
    // Line ends are copied unchanged, so the cut text has as many lines as the original. Text that
    // ends in a line end leaves nothing over and causes no extra call, and a last line without one
    // is cut but gets none added.
    std::string out;
    while (!text.empty()) {
        const std::size_t end = text.find(text::kLineEnd);
        const std::string_view whole = text.substr(0, end);
        out += cut(whole);
        if (end == std::string_view::npos) break;
        out += text::kLineEnd;
        text.remove_prefix(end + text::kLineEnd.size());
    }
    return out;
}

}  // namespace

std::string shortenedSecondGenerationAnswer(std::string_view answer) {
    return eachLine(answer, [](std::string_view l) {
        // The empty test must come first, since front() on an empty view is undefined.
        if (l.empty() || l.front() == '-') return std::string(l);
        const std::size_t colon = l.find(':');
        // Halves are rounded down: the 13 characters of "11111111/0000" leave "111111".
        if (colon == std::string_view::npos) return std::string(l.substr(0, l.size() / 2));
        // Only the first ':' counts, so colons inside a time value do not matter: "LAN:1234"
        // becomes "LAN:1". When the ':' ends the line, substr stops there and the line stays
        // whole.
        return std::string(l.substr(0, colon + 2));
    });
}

std::string shortenedFirstGenerationBlock(std::string_view block) {
    return eachLine(block, [](std::string_view l) {
        // The name column plus the one character after it is kept in full, so only the value is
        // shortened.
        constexpr std::size_t nameWidth = static_cast<std::size_t>(text::kV1StatusNameWidth) + 1;
        if (l.size() <= nameWidth || l.front() == '-') return std::string(l);
        const std::size_t valueLength = l.size() - nameWidth;
        // The half is rounded down: five characters leave two, and a value of one character
        // disappears entirely.
        return std::string(l.substr(0, nameWidth + valueLength / 2));
    });
}

}  // namespace ostrel::sim
