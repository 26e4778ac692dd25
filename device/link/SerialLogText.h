#pragma once
// The texts of the serial log entries.
#include "platform/SerialLine.h"

#include <cstddef>
#include <string>

namespace ostrel::serial_log {

inline constexpr const char* kSource = "AMS";

std::string parityName(int parity);      // "None", "Odd", "Even"
std::string stopBitsName(int stopBits);  // "1", "1.5", "2"
// "AMS - COM%d Create (%ld:%d,%s,%s)"
std::string createLine(int port, const SerialLineSettings& line);
// "AMS - COM%d Close"
std::string closeLine(int port);
// "Write (%d bytes) -" and "Read  (%d bytes) -": headers of the data entries.
std::string writeHeader(std::size_t bytes);
std::string readHeader(std::size_t bytes);
// The failing step "%s / " and the system's message, joined by "%s %s".
std::string errorLine(const std::string& step, const std::string& message);

}  // namespace ostrel::serial_log
