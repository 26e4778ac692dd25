#include "SerialLogText.h"

#include <cstdio>

namespace ostrel::serial_log {
namespace {
constexpr const char* kParityNames[] = {"None", "Odd", "Even"};
constexpr const char* kStopBitsNames[] = {"1", "1.5", "2"};

std::string nameOf(const char* const* names, int count, int index) {
    return index >= 0 && index < count ? names[index] : std::to_string(index);
}
}  // namespace

std::string parityName(int parity) {
    return nameOf(kParityNames, 3, parity);
}
std::string stopBitsName(int stopBits) {
    return nameOf(kStopBitsNames, 3, stopBits);
}

std::string createLine(int port, const SerialLineSettings& line) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s - COM%d Create (%ld:%d,%s,%s)", kSource, port,
                  static_cast<long>(line.baud), line.dataBits, parityName(line.parity).c_str(),
                  stopBitsName(line.stopBits).c_str());
    return buf;
}

std::string closeLine(int port) {
    return std::string(kSource) + " - COM" + std::to_string(port) + " Close";
}

std::string writeHeader(std::size_t bytes) {
    // "%s%s%s (%d bytes) -" with an empty prefix, an empty separator and "Write".
    return std::string() + "" + "Write" + " (" + std::to_string(bytes) + " bytes) -";
}

std::string readHeader(std::size_t bytes) {
    // "%s %s (%d bytes) -" with "Read" and an empty text: two blanks after "Read".
    return std::string("Read") + " " + "" + " (" + std::to_string(bytes) + " bytes) -";
}

std::string errorLine(const std::string& step, const std::string& message) {
    return step + " / " + " " + message;
}

}  // namespace ostrel::serial_log
