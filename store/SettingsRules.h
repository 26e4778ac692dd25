#pragma once
// The value rules of the Settings page, as pure functions of text: how a parameter's stored
// form is shown in the page's controls and how the controls' contents become the stored form
// again, per main version (the channel boxes, the port with its "U", the two DNS forms, the
// output follow, the input and output type codes, the serial mode) and the reporting paths
// computed from the ticked channel boxes, with the reverse: which reporting order a set of
// stored paths was made by.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::settings {

// ---- channels and reporting paths ----

// Channel k = 1 to 12: 1-4 Ethernet of servers 1-4, 5-8 WiFi, 9-12 Modem.
inline constexpr int kServers = 4;
inline constexpr int kChannels = 12;
inline constexpr int kPaths = 4;
enum class Link { Ethernet = 0, WiFi = 1, Modem = 2 };
inline int channelOf(int server, Link link) {
    return static_cast<int>(link) * kServers + server;
}
inline int serverOf(int channel) {
    return (channel - 1) % kServers + 1;
}
inline Link linkOf(int channel) {
    return static_cast<Link>((channel - 1) / kServers);
}

// Ticked boxes, index k - 1.
using ChannelTicks = std::array<bool, kChannels>;
using PathTexts = std::array<std::string, kPaths>;

// A channel in a path: k in main version 1; in main version 2 two digits, the tens 1 for
// Ethernet, 3 for WiFi, 2 for Modem, the units the server number.
int channelCode(int channel, int mainVersion);
// The channel a code of a stored path names, 0 when it names none.
int channelOfCode(int code, int mainVersion);

enum class ReportingOrder { OnePathByChannel, OnePathByServer, ServerPaths, ChannelPaths, Expert };
inline constexpr int kReportingOrders = 5;
// The labels of the five radio buttons.
std::string_view reportingOrderLabel(ReportingOrder order);

// The four paths an order makes of the ticked channels (the Expert order makes none: empty).
PathTexts computePaths(ReportingOrder order, const ChannelTicks& ticks, int mainVersion);
// The order a set of stored paths was made by: all "0" or all empty is one path by channel;
// otherwise the first of the four computed orders giving the same four texts, else Expert.
ReportingOrder orderOfPaths(const PathTexts& stored, const ChannelTicks& ticks, int mainVersion);

// The radio button tooltips ("\r\n" line ends). names: the channel names, index k - 1.
using ChannelNames = std::array<std::string, kChannels>;
std::string orderTooltip(ReportingOrder order, const ChannelTicks& ticks, const ChannelNames& names,
                         int mainVersion);
// The Expert tooltip: the stored paths that are neither empty nor start with "0", each with the
// known channels it names.
std::string expertTooltip(const PathTexts& stored, const ChannelNames& names, int mainVersion);

// ---- stored forms ----

// A value the page stores into a row: a text, NULL, or the row's default.
struct StoreValue {
    enum Kind { Text, Null, Default };
    Kind kind = Text;
    std::string text;
    static StoreValue of(std::string text) { return {Text, std::move(text)}; }
    static StoreValue null() { return {Null, {}}; }
    static StoreValue byDefault() { return {Default, {}}; }
    bool operator==(const StoreValue&) const = default;
};

// A check box: main version 1 channel boxes store the server number when ticked and NULL when
// not; every other box (and every box in main version 2) "1" / "0".
StoreValue channelBoxValue(int channel, bool ticked, int mainVersion);
std::string boxValue(bool ticked);
// Whether a stored value ticks its box: a number other than zero.
bool ticksBox(std::string_view value);

// An edit field: its text, or NULL when empty; the event code fields store "0" when empty.
StoreValue fieldValue(std::string_view text);
StoreValue eventFieldValue(std::string_view text);

// The port: the decimal number, in main version 1 with "U" in front for UDP; an empty field
// stores 0. A field that is not a plain number (as read from a device) keeps its text.
std::string portValue(std::string_view field, bool udp, int mainVersion);
// Reading a port: main version 1 shows the number after a "U" and ticks UDP; main version 2
// shows the value whole.
struct PortShown {
    std::string field;
    bool udp = false;
};
PortShown portShown(std::string_view value, int mainVersion);

// DNS of main version 1, one value "primary,secondary": read, and stored from the two fields
// (a lone secondary without the comma).
struct DnsFields {
    std::string primary;
    std::string secondary;
};
DnsFields dnsFieldsOf(std::string_view value);
StoreValue dnsValue(std::string_view primary, std::string_view secondary);

// The period (parameter 1003): the number with its unit letter; seconds from 1 to 59 become 60.
// shownNumber is what the field shows afterwards.
struct PeriodStore {
    std::string value;
    std::string shownNumber;
};
enum class Unit { Seconds = 0, Minutes = 1, Hours = 2 };
PeriodStore periodStore(std::string_view number, Unit unit);
struct PeriodShown {
    std::string number;
    Unit unit = Unit::Minutes;
};
PeriodShown periodShown(std::string_view value);
// "sec", "min", "hour".
std::string_view unitLabel(Unit unit);

// The output follow. The kinds of main version 1 are "Zone", "Ext.", "Event", of main version 2
// "Zone", "Event".
enum class Follow { Zone, External, Event };
std::vector<Follow> followKinds(int mainVersion);
std::string_view followLabel(Follow kind);
struct FollowShown {
    Follow kind = Follow::Zone;
    std::string number;
};
// Main version 1: one value, "E" (event) or "X" (expansion input) in front of the number.
FollowShown followShownV1(std::string_view value);
StoreValue followValueV1(Follow kind, std::string_view number);

// The input and output type lists: their texts, and the codes main version 2 stores (main
// version 1 stores the position).
inline constexpr int kInputTypes = 9;
inline constexpr int kOutputTypes = 6;
std::string_view inputTypeLabel(int position);
int inputTypeCode(int position);
std::string_view outputTypeLabel(int position);
int outputTypeCode(int position);
// The list position of a stored type value: main version 1 the position itself, main version 2
// the position of the code; -1 when the value names no entry.
int inputTypePosition(std::string_view value, int mainVersion);
int outputTypePosition(std::string_view value, int mainVersion);
std::string inputTypeValue(int position, int mainVersion);
std::string outputTypeValue(int position, int mainVersion);
// Main version 1 stores whether the input is used beside its type.
inline bool inputTypeUsed(int position) {
    return position > 0;
}
// Positions whose input has a second zone (B).
bool inputTypeDoublesZone(int position);
inline constexpr int kDisabledType = 0;

// The serial mode list: "0 - Disabled", "1 - QX-31"; the stored value is the entry's text up
// to its first blank. Reading selects the entry beginning with "%d - "; -1 when none does.
inline constexpr int kSerialModes = 2;
std::string_view serialModeLabel(int position);
std::string serialModeValue(int position);
int serialModePosition(std::string_view value);

// A stored number read as the device writes it: the leading decimal digits (with a sign);
// nullopt when there are none.
std::optional<long long> leadingNumber(std::string_view text);
// Whether the text is one plain decimal number (digits only, at least one).
bool isPlainNumber(std::string_view text);

}  // namespace ostrel::settings
