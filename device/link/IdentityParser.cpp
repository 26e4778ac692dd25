#include "IdentityParser.h"

#include <algorithm>

namespace ostrel {
namespace {

constexpr std::size_t kV1ValueOffset = 7;
constexpr std::size_t kV1FirmwareLength = 16;
constexpr std::size_t kV2MaxValueLength = 1000;
constexpr std::size_t kFirmwareMinLength = 16;
constexpr std::size_t kVersionOffset = 7;
constexpr std::size_t kBuildOffset = 12;
constexpr std::size_t kCodeLength = 4;

struct Label {
    const char* text;
    std::string DeviceIdentity::*field;
};

constexpr Label kV1Labels[] = {
    {"S/N  :", &DeviceIdentity::serialNumber}, {"FW   :", &DeviceIdentity::firmwareVersion},
    {"BOOT :", &DeviceIdentity::bootVersion},  {"CPUID:", &DeviceIdentity::cpuId},
    {"MAC  :", &DeviceIdentity::ethernetMac},  {"IMEI :", &DeviceIdentity::imei},
    {"CCID0:", &DeviceIdentity::ccid1},        {"CCID1:", &DeviceIdentity::ccid2},
};

constexpr Label kV2Labels[] = {
    {"Serial No         :  ", &DeviceIdentity::serialNumber},
    {"Type/MFT          :  ", &DeviceIdentity::type},
    {"Firmware version  :  ", &DeviceIdentity::firmwareVersion},
    {"Build Date/Time   :  ", &DeviceIdentity::buildDate},
    {"Boot version      :  ", &DeviceIdentity::bootVersion},
    {"CPU ID            :  ", &DeviceIdentity::cpuId},
    {"Ethernet MAC      :  ", &DeviceIdentity::ethernetMac},
    {"Wifi MAC          :  ", &DeviceIdentity::wifiMac},
    {"Modem IMEI        :  ", &DeviceIdentity::imei},
    {"SIM1 CCID         :  ", &DeviceIdentity::ccid1},
    {"SIM2 CCID         :  ", &DeviceIdentity::ccid2},
};

std::string field(std::string_view value) {
    return std::string(value.substr(0, DeviceIdentity::kMaxFieldLength));
}

}  // namespace

void parseIdentityV1(std::string_view reply, DeviceIdentity& identity) {
    std::size_t from = 0;
    for (const Label& label : kV1Labels) {
        const std::size_t at = reply.find(label.text, from);
        if (at == std::string_view::npos) continue;
        from = at;
        const std::size_t start = std::min(at + kV1ValueOffset, reply.size());
        std::string_view value = reply.substr(start);
        if (label.field == &DeviceIdentity::firmwareVersion)
            value = value.substr(0, kV1FirmwareLength);
        else
            value = value.substr(0, value.find('\r'));
        identity.*label.field = field(value);
    }
    deriveVersionAndBuild(identity);
}

void parseIdentityV2(std::string_view reply, DeviceIdentity& identity) {
    for (const Label& label : kV2Labels) {
        const std::size_t at = reply.find(label.text);
        if (at == std::string_view::npos) continue;
        std::string_view value = reply.substr(at + std::char_traits<char>::length(label.text));
        value = value.substr(0, std::min(value.find("\r\n"), kV2MaxValueLength));
        identity.*label.field = field(value);
    }
    deriveVersionAndBuild(identity);
}

void deriveVersionAndBuild(DeviceIdentity& identity) {
    const std::string& fw = identity.firmwareVersion;
    if (fw.size() < kFirmwareMinLength) return;
    identity.version = fw.substr(kVersionOffset, kCodeLength);
    identity.build = fw.substr(kBuildOffset, kCodeLength);
}

}  // namespace ostrel
