#pragma once
// The identification of a device: the connected one (filled from its "ident" answer) or the
// one recorded in a loaded configuration file. Every field is a text of up to 100 characters.
#include <cstddef>
#include <string>

namespace ostrel {

struct DeviceIdentity {
    static constexpr std::size_t kMaxFieldLength = 100;

    std::string deviceId;         // "QX-" and 8 hex digits
    std::string serialNumber;     // with the check byte appended when the device gave 6 digits
    std::string type;             // type and manufacturing code (second generation)
    std::string firmwareVersion;  // the full firmware version text
    std::string version;          // 4 characters from offset 7; the first is the main version
    std::string build;            // 4 characters from offset 12: the build date code
    std::string buildDate;        // second generation
    std::string bootVersion;
    std::string cpuId;
    std::string ethernetMac;
    std::string wifiMac;  // second generation; "00:00:00:00:00:00" means none
    std::string imei;
    std::string ccid1;
    std::string ccid2;

    void clear() { *this = DeviceIdentity{}; }
};

}  // namespace ostrel
