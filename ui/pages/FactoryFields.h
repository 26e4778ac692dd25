#pragma once
// The rules of the factory commissioning fields: the date code, the MAC octet counter and the
// record written into a new device.
#include <string>
#include <string_view>

namespace ostrel::ui {

// "%c%c%02d": the character whose code is the year minus 1945, the month as '1'-'9' or
// 'A'-'C', and the day.
std::string factoryDateCode(int year, int month, int day);

// Adds one to the two octets (two hex digits each) as one 16-bit number, each modulo 256;
// both come back as two upper-case hex digits.
void incrementMacOctets(std::string& first, std::string& second);

// The MAC text of the main version: first generation "81:" and the two octets; second
// generation the vendor prefix (six hex digits) as three octets, then the same.
std::string factoryMacText(int mainVersion, std::string_view vendorPrefix, std::string_view first,
                           std::string_view second);

}  // namespace ostrel::ui
