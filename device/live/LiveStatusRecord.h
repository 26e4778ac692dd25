#pragma once
// The live status record: the connected device's live state (power, clock, links, SIMs,
// paths, servers, channels, inputs and outputs), filled by the status channel of either
// generation (and later by the cloud session) and shown by the Status page and the CLI.
// One object, owned by LiveDevice; read and changed only on the loop thread, where the
// replies are parsed and the pages draw, so it needs neither atomics nor a lock.
#include "platform/Clock.h"

#include <array>
#include <cstddef>
#include <string>

namespace ostrel {

// State codes of every indicator of the record.
namespace live_state {
inline constexpr int kNone = -1;      // no value, not present or not active
inline constexpr int kError = 0;      // error, fault, input active
inline constexpr int kOk = 1;         // OK, connected, selected
inline constexpr int kWarning = 2;    // warning, not tested, registered only
inline constexpr int kNoNetwork = 3;  // no network; input "*"
inline constexpr int kOutputOff = 4;
inline constexpr int kOutputOn = 5;
inline constexpr int kNotYet = 100;  // no value received yet (power and clock only)
}  // namespace live_state

// Network types of the modem.
namespace network_type {
inline constexpr int kNone = 0;
inline constexpr int kNb = 1;
inline constexpr int k2G = 2;
inline constexpr int k3G = 3;
inline constexpr int k4G = 4;
}  // namespace network_type

// Cloud link media, in the order of LiveStatusRecord::cloudLinks.
enum class CloudMedium { Ethernet = 0, Wifi = 1, Modem = 2 };

// An array with every element at "no value".
template <std::size_t N>
constexpr std::array<int, N> noneStates() {
    std::array<int, N> states{};
    for (int& s : states) s = live_state::kNone;
    return states;
}

struct LiveStatusRecord {
    static constexpr std::size_t kMaxPowerText = 100;
    static constexpr std::size_t kMaxAddressText = 19;
    static constexpr std::size_t kMaxNetworkText = 100;
    static constexpr std::size_t kMaxApnText = 100;
    static constexpr int kPaths = 5;  // paths 1 to 4 and the cloud path
    static constexpr int kServers = 4;
    static constexpr int kChannels = 12;  // Ethernet 1-4, WiFi 1-4, Modem 1-4
    static constexpr int kInputs = 8;
    static constexpr int kOutputs = 2;
    static constexpr int kExpansionModules = 8;
    static constexpr int kExpansionInputs = 64;   // 8 per module
    static constexpr int kExpansionOutputs = 32;  // 4 per module
    static constexpr int kSims = 2;

    std::string powerText;
    int powerState = live_state::kNotYet;
    // The device clock in UTC; valid only with hasDeviceClock. The page shows it in local time.
    bool hasDeviceClock = false;
    CalendarTime deviceClock;
    int clockState = live_state::kNotYet;

    std::array<int, 3> cloudLinks = noneStates<3>();  // by CloudMedium
    int ethernetState = live_state::kNone;
    int dhcpState = live_state::kNone;
    int lanTestState = live_state::kNone;
    int wanTestState = live_state::kNone;
    int dnsTestState = live_state::kNone;
    std::string ethernetIp;
    int wifiState = live_state::kNone;
    std::string wifiIp;
    int wifiSignal = 0;
    int modemState = live_state::kNone;
    int networkType = network_type::kNone;
    std::string networkText;  // operator text of the working SIM
    int modemSignal = 0;
    int activeSim = -1;                             // -1 none, 0 SIM 1, 1 SIM 2
    std::array<long, kSims> simNetworkCodes{0, 0};  // MCC and MNC digits as one number
    std::array<std::string, kSims> simOperatorNames;
    // The code each operator name was looked up for (the name is looked up again only when
    // the code changes).
    std::array<long, kSims> simOperatorCodes{0, 0};
    std::array<std::string, kSims> simApns;  // "-" is kept as empty

    std::array<int, kPaths> paths = noneStates<kPaths>();
    std::array<int, kServers> servers = noneStates<kServers>();
    std::array<int, kChannels> channels = noneStates<kChannels>();
    std::array<int, kInputs> inputs = noneStates<kInputs>();
    std::array<int, kOutputs> outputs = noneStates<kOutputs>();
    std::array<int, kExpansionInputs> expansionInputs = noneStates<kExpansionInputs>();
    std::array<int, kExpansionOutputs> expansionOutputs = noneStates<kExpansionOutputs>();
    int tamperState = live_state::kNone;

    // The device's newest event number from a first-generation status (0: none).
    unsigned long newestDeviceEvent = 0;

    // Every field back to its reset value.
    void reset() { *this = LiveStatusRecord{}; }

    int cloudLink(CloudMedium m) const { return cloudLinks[static_cast<std::size_t>(m)]; }
    void setCloudLink(CloudMedium m, int state) { cloudLinks[static_cast<std::size_t>(m)] = state; }
    // Channel of a medium, 0-based: Ethernet 0-3, WiFi 4-7, Modem 8-11.
    static int channelIndex(CloudMedium m, int n) { return static_cast<int>(m) * 4 + n; }
};

// The texts of the record cut to their limits.
void setLimitedText(std::string& field, const std::string& value, std::size_t limit);

}  // namespace ostrel
