#include "relaysim/GeneratedDevices.h"

#include "core/Checksums.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <unordered_set>

namespace ostrel::relaysim {
namespace {

constexpr std::uint32_t kCodeSpace = 1U << 24;  // six hexadecimal digits
constexpr std::uint32_t kPasswordSpace = 1000000;

// SplitMix64: small, fast and the same on every platform and standard library, so a seed
// names the same fleet everywhere (the standard distributions do not promise that).
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Below bound (bound > 0); the tiny bias of the remainder does not matter here.
    std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(next() % bound); }

private:
    std::uint64_t m_state;
};

std::string codeOf(std::uint32_t digits) {
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(digits >> 16),
                                   static_cast<std::uint8_t>(digits >> 8),
                                   static_cast<std::uint8_t>(digits)};
    char text[9];
    std::snprintf(text, sizeof text, "%06X%02X", static_cast<unsigned>(digits),
                  static_cast<unsigned>(crc8(bytes, 3)));
    return text;
}

std::uint32_t digitsOf(const std::string& code) {
    return static_cast<std::uint32_t>(std::stoul(code.substr(0, 6), nullptr, 16));
}

int shareCount(double share, int count) {
    return static_cast<int>(std::lround(share * count));
}

// Which devices get a behaviour: a seeded shuffle of their positions, the first ones offline,
// the next ones refusing the login, the next ones failing the upload.
void assignBehaviours(std::vector<RelayDeviceSpec>& devices, const DeviceShares& shares,
                      SeededRandom& random) {
    const int count = static_cast<int>(devices.size());
    std::vector<int> order(devices.size());
    std::iota(order.begin(), order.end(), 0);
    for (int i = count - 1; i > 0; --i)
        std::swap(order[static_cast<std::size_t>(i)],
                  order[random.below(static_cast<std::uint32_t>(i) + 1)]);
    const int offline = shareCount(shares.offline, count);
    const int refusing = std::min(count - offline, shareCount(shares.refuseLogin, count));
    const int failing = std::min(count - offline - refusing, shareCount(shares.failUpload, count));
    for (int i = 0; i < offline + refusing + failing; ++i) {
        RelayDeviceSpec& device =
            devices[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
        if (i < offline)
            device.offline = true;
        else if (i < offline + refusing)
            device.refuseLogin = true;
        else
            device.failUpload = true;
    }
}

}  // namespace

std::vector<RelayDeviceSpec> generateDevices(const FleetRequest& request,
                                             const std::vector<RelayDeviceSpec>& taken) {
    SeededRandom random(request.seed);
    std::unordered_set<std::uint32_t> used;
    for (const RelayDeviceSpec& device : taken) used.insert(digitsOf(device.code));
    std::vector<RelayDeviceSpec> devices;
    devices.reserve(static_cast<std::size_t>(std::max(request.count, 0)));
    while (static_cast<int>(devices.size()) < request.count) {
        const std::uint32_t digits = random.below(kCodeSpace);
        if (!used.insert(digits).second) continue;  // the relay knows a device by these
        RelayDeviceSpec spec;
        spec.code = codeOf(digits);
        spec.generation = random.below(2) == 0 ? 1 : 2;
        char password[8];
        std::snprintf(password, sizeof password, "%06u",
                      static_cast<unsigned>(random.below(kPasswordSpace)));
        spec.password = request.password.empty() ? std::string(password) : request.password;
        devices.push_back(std::move(spec));
    }
    assignBehaviours(devices, request.shares, random);
    return devices;
}

std::string deviceListText(const std::vector<RelayDeviceSpec>& devices,
                           const std::string& defaultPassword) {
    std::string text;
    for (const RelayDeviceSpec& device : devices) {
        text += device.code + " " + (device.password.empty() ? defaultPassword : device.password) +
                " " + std::to_string(device.generation);
        if (device.offline) text += " offline";
        if (device.refuseLogin) text += " refuse-login";
        if (device.failUpload) text += " fail-upload";
        if (device.silent) text += " silent";
        text += "\n";
    }
    return text;
}

}  // namespace ostrel::relaysim
