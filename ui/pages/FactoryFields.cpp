/*
 * Converts dates and hex octets into the texts of the commissioning fields; each function works on
 * its arguments alone and keeps nothing between calls.
 */
#include "FactoryFields.h"

#include "core/HexText.h"

#include <cstdio>

namespace ostrel::ui {

std::string factoryDateCode(int year, int month, int day) {
    // 2026-12-05 gives "QC05": 81 is the code of 'Q', and month 12 becomes 'A' + 2.
    const char yearChar = static_cast<char>(year - 1945);
    const char monthChar = static_cast<char>(month <= 9 ? '0' + month : 'A' + month - 10);
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%c%c%02d", yearChar, monthChar, day % 100);
    return buffer;
}

void incrementMacOctets(std::string& first, std::string& second) {
    auto value = [](const std::string& octet) {
        // A single digit is read as if it had a leading zero; an empty octet counts as 0.
        return octet.size() >= 2   ? hexPairToByte(octet[0], octet[1])
               : octet.size() == 1 ? hexPairToByte('0', octet[0])
                                   : 0;
    };
    int high = value(first), low = value(second);
    // The carry is tested before the low octet wraps: "01", "FF" becomes "02", "00", and "FF",
    // "FF" becomes "00", "00".
    if (low == 0xFF) high = (high + 1) % 256;
    low = (low + 1) % 256;
    first = byteToHex(static_cast<std::uint8_t>(high));
    second = byteToHex(static_cast<std::uint8_t>(low));
}

std::string factoryMacText(int mainVersion, std::string_view vendorPrefix, std::string_view first,
                           std::string_view second) {
    std::string mac;
    if (mainVersion == 2) {
        // Takes complete digit pairs only, three at most: "AABBCC" gives "AA:BB:CC:".
        for (std::size_t i = 0; i + 1 < vendorPrefix.size() && i < 6; i += 2) {
            mac.append(vendorPrefix.substr(i, 2));
            mac += ':';
        }
    }
    mac += "81:";
    mac.append(first);
    mac += ':';
    mac.append(second);
    return mac;
}

}  // namespace ostrel::ui
