/*
 * Converts between the stored text of parameters and what the controls show, and computes
 * reporting paths from ticked channels. The functions keep no state; they work on their arguments
 * and constant tables, with mainVersion choosing the encoding where the two differ. computePaths,
 * orderTooltip and orderOfPaths all rest on pathChannels, so stored paths, tooltips and the
 * recognition of an order follow one channel sequence. leadingNumber and isPlainNumber at the end
 * supply the number tests of the parsers above them.
 */
#include "SettingsRules.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace ostrel::settings {
namespace {

constexpr std::string_view kNoPath = "0";
constexpr long long kFirstWholeMinute = 60;

struct TypeEntry {
    std::string_view label;
    int code;  // main version 2
};

// Main version 1 stores the position in this list, so moving an entry changes the meaning of
// values already stored.
constexpr std::array<TypeEntry, kInputTypes> kInputTypeList = {{
    {"Disabled", 0},
    {"NC", 21},
    {"NO", 31},
    {"NC (EOL)", 22},
    {"NO (EOL)", 32},
    {"NC (2 EOL)", 23},
    {"NO (2 EOL)", 33},
    {"NC (zone doubling)", 24},
    {"NO (zone doubling)", 34},
}};
constexpr int kFirstZoneDoubling = 7;

constexpr std::array<TypeEntry, kOutputTypes> kOutputTypeList = {{
    {"Disabled", 10},
    {"NO (bistable)", 31},
    {"NO (monostable)", 32},
    {"Toggle", 34},
    {"NC (bistable)", 21},
    {"NC (monostable)", 22},
}};

constexpr std::array<std::string_view, kSerialModes> kSerialModeList = {"0 - Disabled",
                                                                        "1 - QX-31"};

constexpr std::array<std::string_view, kReportingOrders> kOrderLabels = {
    "1 Path (channel)", "1 Path (server)", "Server paths", "Channel paths", "Expert"};

// Tens digit of a main version 2 channel code, by link.
constexpr std::array<int, 3> kLinkTens = {1, 3, 2};

std::string_view separator(int mainVersion) {
    return mainVersion == 1 ? "," : "+";
}

char pathLetter(int index) {
    return static_cast<char>('A' + index);
}

// The channels of each path of an order, in their order within the path.
using PathChannels = std::array<std::vector<int>, kPaths>;

// Only ticked channels enter a path. With channels 1, 2 and 5 ticked, OnePathByChannel gives 1, 2,
// 5, OnePathByServer gives 1, 5, 2, and ServerPaths puts 1, 5 in the first path and 2 in the
// second.
PathChannels pathChannels(ReportingOrder order, const ChannelTicks& ticks) {
    PathChannels paths;
    auto add = [&](int path, int channel) {
        if (ticks[static_cast<std::size_t>(channel - 1)])
            paths[static_cast<std::size_t>(path)].push_back(channel);
    };
    constexpr Link kServerOrder[] = {Link::Ethernet, Link::WiFi, Link::Modem};
    switch (order) {
        case ReportingOrder::OnePathByChannel:
            for (int k = 1; k <= kChannels; ++k) add(0, k);
            break;
        case ReportingOrder::OnePathByServer:
            for (int s = 1; s <= kServers; ++s)
                for (Link link : kServerOrder) add(0, channelOf(s, link));
            break;
        case ReportingOrder::ServerPaths:
            for (int s = 1; s <= kServers; ++s)
                for (Link link : kServerOrder) add(s - 1, channelOf(s, link));
            break;
        case ReportingOrder::ChannelPaths:
            for (Link link : kServerOrder)
                for (int s = 1; s <= kServers; ++s) add(static_cast<int>(link), channelOf(s, link));
            break;
        case ReportingOrder::Expert:
            break;
    }
    return paths;
}

std::string entryLine(int number, const std::string& name) {
    return "\r\n" + std::to_string(number) + ".) " + name;
}

std::string entryLines(const std::vector<int>& channels, const ChannelNames& names) {
    std::string text;
    int number = 0;
    for (int channel : channels)
        text += entryLine(++number, names[static_cast<std::size_t>(channel - 1)]);
    return text;
}

std::string pathHeading(int index) {
    return std::string("\r\n\r\n[Path #") + pathLetter(index) + "]";
}

}  // namespace

// Channel 6 is WiFi of server 2, so main version 2 writes 3 * 10 + 2 = 32. The channel must be 1
// to 12, because its link indexes kLinkTens unchecked.
int channelCode(int channel, int mainVersion) {
    if (mainVersion == 1) return channel;
    return kLinkTens[static_cast<std::size_t>(linkOf(channel))] * 10 + serverOf(channel);
}

// Main version 2 looks the tens digit up in kLinkTens: code 23 is link 2 of server 3, giving
// channel 2 * 4 + 3 = 11. Code 15 fails on the server and 41 on the tens.
int channelOfCode(int code, int mainVersion) {
    if (mainVersion == 1) return code >= 1 && code <= kChannels ? code : 0;
    const int tens = code / 10;
    const int server = code % 10;
    if (server < 1 || server > kServers) return 0;
    for (std::size_t link = 0; link < kLinkTens.size(); ++link) {
        if (kLinkTens[link] == tens) return channelOf(server, static_cast<Link>(link));
    }
    return 0;
}

std::string_view reportingOrderLabel(ReportingOrder order) {
    return kOrderLabels[static_cast<std::size_t>(order)];
}

PathTexts computePaths(ReportingOrder order, const ChannelTicks& ticks, int mainVersion) {
    PathTexts texts;
    if (order == ReportingOrder::Expert) return texts;
    const PathChannels paths = pathChannels(order, ticks);
    for (std::size_t p = 0; p < paths.size(); ++p) {
        std::string& text = texts[p];
        for (int channel : paths[p]) {
            if (!text.empty()) text += separator(mainVersion);
            text += std::to_string(channelCode(channel, mainVersion));
        }
        // With channels 1 and 6 ticked, ServerPaths in main version 2 gives "11", "32", "0", "0";
        // only the Expert order returns empty texts.
        if (text.empty()) text = kNoPath;
    }
    return texts;
}

ReportingOrder orderOfPaths(const PathTexts& stored, const ChannelTicks& ticks, int mainVersion) {
    bool allNone = true;
    bool allEmpty = true;
    for (const std::string& path : stored) {
        allNone = allNone && path == kNoPath;
        allEmpty = allEmpty && path.empty();
    }
    // Tested before the comparison, because all "0" matches no computed order once a channel is
    // ticked, and four empty texts never match one.
    if (allNone || allEmpty) return ReportingOrder::OnePathByChannel;
    // Several orders can give equal texts, so this sequence decides: with only channel 1 ticked
    // all four agree and OnePathByChannel is returned.
    for (ReportingOrder order : {ReportingOrder::OnePathByChannel, ReportingOrder::OnePathByServer,
                                 ReportingOrder::ServerPaths, ReportingOrder::ChannelPaths}) {
        if (computePaths(order, ticks, mainVersion) == stored) return order;
    }
    return ReportingOrder::Expert;
}

std::string orderTooltip(ReportingOrder order, const ChannelTicks& ticks, const ChannelNames& names,
                         int /*mainVersion*/) {
    const PathChannels paths = pathChannels(order, ticks);
    switch (order) {
        case ReportingOrder::OnePathByChannel:
            return "One path by channel order\r\n" + entryLines(paths[0], names);
        case ReportingOrder::OnePathByServer:
            return "One path by server order\r\n" + entryLines(paths[0], names);
        case ReportingOrder::ServerPaths:
        case ReportingOrder::ChannelPaths: {
            std::string text =
                order == ReportingOrder::ServerPaths ? "Server based paths" : "Channel based paths";
            for (std::size_t p = 0; p < paths.size(); ++p) {
                // The heading uses the path's position, so skipping an empty path does not shift
                // the letters: channels of server 3 alone appear under [Path #C].
                if (paths[p].empty()) continue;
                text += pathHeading(static_cast<int>(p)) + entryLines(paths[p], names);
            }
            return text;
        }
        case ReportingOrder::Expert:
            break;
    }
    return "Custom path (Expert)";
}

std::string expertTooltip(const PathTexts& stored, const ChannelNames& names, int mainVersion) {
    std::string text = "Custom path (Expert)";
    int index = 0;
    for (const std::string& path : stored) {
        if (path.empty() || path.front() == '0') continue;
        text += pathHeading(index++);
        int number = 0;
        std::size_t start = 0;
        // Either separator is accepted in both versions. "11+32" gives pieces at 0 and 3, then
        // start is 6 and the loop ends. An empty piece after a trailing separator holds no number
        // and adds no line.
        while (start <= path.size()) {
            std::size_t end = path.find_first_of(",+", start);
            if (end == std::string::npos) end = path.size();
            const std::optional<long long> code =
                leadingNumber(std::string_view(path).substr(start, end - start));
            // The range is tested before the cast, so a huge stored number cannot be narrowed to
            // an int that happens to be a valid code.
            const int channel = code && *code > 0 && *code < 100
                                    ? channelOfCode(static_cast<int>(*code), mainVersion)
                                    : 0;
            if (channel > 0)
                text += entryLine(++number, names[static_cast<std::size_t>(channel - 1)]);
            start = end + 1;
        }
    }
    return text;
}

StoreValue channelBoxValue(int channel, bool ticked, int mainVersion) {
    if (mainVersion != 1) return StoreValue::of(boxValue(ticked));
    return ticked ? StoreValue::of(std::to_string(serverOf(channel))) : StoreValue::null();
}

std::string boxValue(bool ticked) {
    return ticked ? "1" : "0";
}

// Only the leading number counts, so "2" and "1x" tick the box, while "0", an empty text and "abc"
// do not.
bool ticksBox(std::string_view value) {
    const std::optional<long long> n = leadingNumber(value);
    return n && *n != 0;
}

StoreValue fieldValue(std::string_view text) {
    return text.empty() ? StoreValue::null() : StoreValue::of(std::string(text));
}

StoreValue eventFieldValue(std::string_view text) {
    return StoreValue::of(text.empty() ? "0" : std::string(text));
}

// An empty field gives "0" without the U even when udp is set. Leading zeros are dropped, so
// "0080" becomes "80", or "U80" for UDP in main version 1.
std::string portValue(std::string_view field, bool udp, int mainVersion) {
    const std::string prefix = mainVersion == 1 && udp ? "U" : "";
    if (field.empty()) return "0";
    long long number = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), number);
    // from_chars alone would accept a minus sign, hence the digit test. A number too large for
    // long long also ends here and keeps its text behind the prefix.
    if (!isPlainNumber(field) || ec != std::errc() || end != field.data() + field.size())
        return prefix + std::string(field);
    return prefix + std::to_string(number);
}

PortShown portShown(std::string_view value, int mainVersion) {
    if (mainVersion == 1 && !value.empty() && value.front() == 'U')
        return {std::string(value.substr(1)), true};
    return {std::string(value), false};
}

DnsFields dnsFieldsOf(std::string_view value) {
    const std::size_t comma = value.find(',');
    if (comma == std::string_view::npos) return {std::string(value), {}};
    return {std::string(value.substr(0, comma)), std::string(value.substr(comma + 1))};
}

StoreValue dnsValue(std::string_view primary, std::string_view secondary) {
    // Two empty fields give NULL through fieldValue. A lone secondary is stored as a single
    // address, which dnsFieldsOf reads as the primary.
    if (primary.empty()) return fieldValue(secondary);
    if (secondary.empty()) return StoreValue::of(std::string(primary));
    return StoreValue::of(std::string(primary) + "," + std::string(secondary));
}

// Minutes carry no letter, so "90" is stored as "90", "90s" or "90h" by unit. An empty number
// stores "0" and leaves the field empty.
PeriodStore periodStore(std::string_view number, Unit unit) {
    if (number.empty()) return {"0", {}};
    std::string shown(number);
    if (unit == Unit::Seconds && isPlainNumber(number)) {
        const std::optional<long long> n = leadingNumber(number);
        // "30" seconds is stored as "60s" and the field then shows "60", but zero is not raised
        // and stays "0s".
        if (n && *n >= 1 && *n < kFirstWholeMinute) shown = std::to_string(kFirstWholeMinute);
    }
    switch (unit) {
        case Unit::Seconds:
            return {shown + "s", shown};
        case Unit::Hours:
            return {shown + "h", shown};
        case Unit::Minutes:
            break;
    }
    return {shown, shown};
}

// Cuts off a final s or h as the unit; without one the value counts as minutes. The remaining text
// is shown without checking that it is a number.
PeriodShown periodShown(std::string_view value) {
    if (!value.empty() && value.back() == 's')
        return {std::string(value.substr(0, value.size() - 1)), Unit::Seconds};
    if (!value.empty() && value.back() == 'h')
        return {std::string(value.substr(0, value.size() - 1)), Unit::Hours};
    return {std::string(value), Unit::Minutes};
}

std::string_view unitLabel(Unit unit) {
    switch (unit) {
        case Unit::Seconds:
            return "sec";
        case Unit::Hours:
            return "hour";
        case Unit::Minutes:
            break;
    }
    return "min";
}

// Event has index 2 in main version 1 but 1 in main version 2, so an index is valid only for the
// list of its own version.
std::vector<Follow> followKinds(int mainVersion) {
    if (mainVersion == 1) return {Follow::Zone, Follow::External, Follow::Event};
    return {Follow::Zone, Follow::Event};
}

std::string_view followLabel(Follow kind) {
    switch (kind) {
        case Follow::External:
            return "Ext.";
        case Follow::Event:
            return "Event";
        case Follow::Zone:
            break;
    }
    return "Zone";
}

FollowShown followShownV1(std::string_view value) {
    if (!value.empty() && value.front() == 'E')
        return {Follow::Event, std::string(value.substr(1))};
    if (!value.empty() && value.front() == 'X')
        return {Follow::External, std::string(value.substr(1))};
    return {Follow::Zone, std::string(value)};
}

// An empty number gives NULL whatever the kind, so a kind alone is not stored. "12" becomes "E12",
// "X12" or, for Zone, plain "12", which followShownV1 splits again.
StoreValue followValueV1(Follow kind, std::string_view number) {
    if (number.empty()) return StoreValue::null();
    const char* prefix = kind == Follow::Event ? "E" : kind == Follow::External ? "X" : "";
    return StoreValue::of(prefix + std::string(number));
}

std::string_view inputTypeLabel(int position) {
    return position >= 0 && position < kInputTypes
               ? kInputTypeList[static_cast<std::size_t>(position)].label
               : std::string_view();
}

int inputTypeCode(int position) {
    return position >= 0 && position < kInputTypes
               ? kInputTypeList[static_cast<std::size_t>(position)].code
               : -1;
}

std::string_view outputTypeLabel(int position) {
    return position >= 0 && position < kOutputTypes
               ? kOutputTypeList[static_cast<std::size_t>(position)].label
               : std::string_view();
}

int outputTypeCode(int position) {
    return position >= 0 && position < kOutputTypes
               ? kOutputTypeList[static_cast<std::size_t>(position)].code
               : -1;
}

namespace {

// The digit test rejects " 3", "+3" and "3x", which leadingNumber would accept, and a number too
// large for it also gives -1. In the input list, main version 2 finds "32" at position 4, while
// main version 1 takes "4" directly as the position.
template <std::size_t N>
int typePosition(const std::array<TypeEntry, N>& list, std::string_view value, int mainVersion) {
    if (!isPlainNumber(value)) return -1;
    const std::optional<long long> n = leadingNumber(value);
    if (!n) return -1;
    if (mainVersion == 1)
        return *n >= 0 && *n < static_cast<long long>(N) ? static_cast<int>(*n) : -1;
    for (std::size_t i = 0; i < N; ++i) {
        if (list[i].code == *n) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int inputTypePosition(std::string_view value, int mainVersion) {
    return typePosition(kInputTypeList, value, mainVersion);
}

int outputTypePosition(std::string_view value, int mainVersion) {
    return typePosition(kOutputTypeList, value, mainVersion);
}

// The position must name a list entry: main version 1 writes it unchecked, and main version 2
// turns one outside the list into "-1".
std::string inputTypeValue(int position, int mainVersion) {
    return std::to_string(mainVersion == 1 ? position : inputTypeCode(position));
}

std::string outputTypeValue(int position, int mainVersion) {
    return std::to_string(mainVersion == 1 ? position : outputTypeCode(position));
}

bool inputTypeDoublesZone(int position) {
    return position >= kFirstZoneDoubling && position < kInputTypes;
}

std::string_view serialModeLabel(int position) {
    return position >= 0 && position < kSerialModes
               ? kSerialModeList[static_cast<std::size_t>(position)]
               : std::string_view();
}

// The number comes from the label itself, so "1 - QX-31" gives "1"; a position outside the list
// gives an empty text.
std::string serialModeValue(int position) {
    const std::string_view label = serialModeLabel(position);
    return std::string(label.substr(0, label.find(' ')));
}

int serialModePosition(std::string_view value) {
    const std::optional<long long> n = leadingNumber(value);
    if (!n || !isPlainNumber(value)) return -1;
    // Rebuilding the number drops leading zeros, so "01" finds "1 - QX-31". The " - " makes the
    // whole number match, not just its first digits.
    const std::string prefix = std::to_string(*n) + " - ";
    for (int i = 0; i < kSerialModes; ++i) {
        if (serialModeLabel(i).substr(0, prefix.size()) == prefix) return i;
    }
    return -1;
}

// Skips leading blanks and one plus sign, which from_chars would reject, and ignores what follows
// the digits: " +12ab" gives 12. A value beyond the range of long long gives nullopt, as a text
// without digits does.
std::optional<long long> leadingNumber(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    text.remove_prefix(start);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data()) return std::nullopt;
    return value;
}

bool isPlainNumber(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        // The cast is needed because isdigit is undefined for negative char values other than EOF.
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace ostrel::settings
