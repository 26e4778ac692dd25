/*
 * Supplies the starting identity of each device generation and turns an identity into its two
 * printed serial forms. Both forms take their check digits from the same helper, so the serial
 * text and the device id end alike whenever the serial is set to eight digits.
 */
#include "sim/SimTypes.h"

#include "core/Checksums.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ostrel::sim {

// The first generation leaves type, build date and WiFi address at the defaults of SimIdentity;
// its identification block prints none of them.
SimIdentity defaultIdentity(Generation generation) {
    SimIdentity id;
    if (generation == Generation::First) {
        id.serialPrefix = "OST1";
        id.serialHex = "4C2A91";
        id.firmware = "OSTREL 1.23 P612";
        id.boot = "B1.02";
        id.cpuId = "0x1F2E3D4C";
        id.ethernetMac = "00:1E:C0:4C:2A:91";
        id.imei = "356938035643809";
        id.ccid1 = "8936300000001234567";
        // A lone "-" is what simPresent reads as an empty slot, so this device starts with a card
        // in slot 1 only.
        id.ccid2 = "-";
    } else {
        id.serialPrefix = "OST2";
        id.serialHex = "7B03E5";
        id.type = "QX-200/2509";
        id.firmware = "OSTREL 2.05 PA03";
        id.buildDate = "2025-10-03 14:12:00";
        id.boot = "B2.01";
        id.cpuId = "3A0047001851333437383531";
        id.ethernetMac = "00:1E:C0:7B:03:E5";
        id.wifiMac = "00:00:00:00:00:00";
        id.imei = "861536030123456";
        id.ccid1 = "8936300000007654321";
        id.ccid2 = "8936300000007654322";
    }
    return id;
}

namespace {

// Reads two characters per byte, so "7B03E5" becomes 7B 03 E5, and prints the CRC-8 of the three
// bytes as hex. A shorter text leaves the missing bytes zero, and characters after the sixth are
// ignored.
std::string checkDigits(const std::string& sixHex) {
    std::uint8_t bytes[3] = {};
    for (int i = 0; i < 3 && static_cast<std::size_t>(i * 2 + 2) <= sixHex.size(); ++i)
        bytes[i] =
            static_cast<std::uint8_t>(std::strtoul(sixHex.substr(i * 2, 2).c_str(), nullptr, 16));
    char text[3];
    std::snprintf(text, sizeof text, "%02X", crc8(bytes, sizeof bytes));
    return text;
}

}  // namespace

std::string serialNumberText(const SimIdentity& identity) {
    std::string text = identity.serialPrefix + "-" + identity.serialHex;
    if (identity.eightDigitSerial) text += checkDigits(identity.serialHex);
    return text;
}

// The check digits are part of the id whatever eightDigitSerial says.
std::string deviceIdText(const SimIdentity& identity) {
    return "QX-" + identity.serialHex + checkDigits(identity.serialHex);
}

}  // namespace ostrel::sim
