// The Settings page's reading rules on arbitrary stored values, as a device or a file may hold
// them: the four paths (the order read back and the Expert tooltip), the port, the DNS pair, the
// period, the follow and the list values. Each value is read without reading outside it, and
// what the rules promise holds: an order read from stored paths computes those paths again, and
// a follow or DNS value read and stored back unchanged is the value read.
#include "store/SettingsRules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace ostrel::settings;

namespace {

// The input split at NUL bytes into up to eight values.
std::vector<std::string> valuesOf(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> values(1);
    for (std::size_t i = 0; i < size && values.size() <= 8; ++i) {
        if (data[i] == 0) {
            values.emplace_back();
        } else {
            values.back().push_back(static_cast<char>(data[i]));
        }
    }
    values.resize(8);
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int version = data[0] % 2 + 1;
    ChannelTicks ticks{};
    for (int k = 0; k < kChannels; ++k)
        ticks[static_cast<std::size_t>(k)] = (data[1] >> (k % 8)) & 1;
    const std::vector<std::string> v = valuesOf(data + 2, size - 2);

    const PathTexts stored = {v[0], v[1], v[2], v[3]};
    const ReportingOrder order = orderOfPaths(stored, ticks, version);
    const bool noPaths = stored == PathTexts{"0", "0", "0", "0"} || stored == PathTexts{};
    if (order != ReportingOrder::Expert && !noPaths &&
        computePaths(order, ticks, version) != stored)
        std::abort();
    ChannelNames names;
    for (auto& n : names) n = "n";
    (void)expertTooltip(stored, names, version);
    for (int o = 0; o < kReportingOrders; ++o)
        (void)orderTooltip(static_cast<ReportingOrder>(o), ticks, names, version);

    const std::string& value = v[4];
    const PortShown port = portShown(value, version);
    (void)portValue(port.field, port.udp, version);

    const DnsFields dns = dnsFieldsOf(value);
    if (!dns.primary.empty() && !dns.secondary.empty() &&
        dnsValue(dns.primary, dns.secondary) != StoreValue::of(value))
        std::abort();

    const PeriodShown period = periodShown(value);
    (void)periodStore(period.number, period.unit);

    if (version == 1) {
        const FollowShown follow = followShownV1(value);
        if (!follow.number.empty() &&
            followValueV1(follow.kind, follow.number) != StoreValue::of(value))
            std::abort();
    }
    const int input = inputTypePosition(value, version);
    if (input >= kInputTypes || input < -1) std::abort();
    if (input >= 0 && inputTypePosition(inputTypeValue(input, version), version) != input)
        std::abort();
    const int output = outputTypePosition(value, version);
    if (output >= kOutputTypes || output < -1) std::abort();
    const int serial = serialModePosition(value);
    if (serial >= kSerialModes || serial < -1) std::abort();
    (void)ticksBox(value);
    return 0;
}
