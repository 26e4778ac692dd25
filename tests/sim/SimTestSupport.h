#pragma once
// A small device for the model tests: a fixed clock, a short configuration, a known password.
#include "sim/SimDevice.h"

#include <string>

namespace ostrel::sim::test {

inline constexpr std::int64_t kFixedNow = 1759659072;  // 2025-10-05 10:11:12 UTC
inline constexpr const char* kPassword = "4321";

inline const char* kSmallConfig =
    "[ETH]\n"
    "Dhcp=1\n"
    "Ip=192.168.1.50\n"
    "[SERVER1]\n"
    "Host=\"receiver.example.com\"\n"
    "Port=U9999\n";

inline SimOptions optionsFor(Generation generation) {
    SimOptions options;
    options.generation = generation;
    options.password = kPassword;
    options.identity = defaultIdentity(generation);
    return options;
}

inline SimDevice makeDevice(const SimOptions& options, const SimConfig* stored = nullptr,
                            SimDevice::PersistFunction persist = {}) {
    return SimDevice(
        options, SimConfig::parse(kSmallConfig), stored, [] { return kFixedNow; },
        std::move(persist));
}

// Sends one command line and returns everything the device printed for it.
inline std::string send(SimDevice& device, const std::string& line) {
    return device.feed(line + "\r\n").joined();
}

inline std::string prompt(Generation generation) {
    return generation == Generation::First ? "\r\n> " : "qx:>\r\n";
}

}  // namespace ostrel::sim::test
