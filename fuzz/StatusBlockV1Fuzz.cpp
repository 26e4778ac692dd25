// Random first-generation status blocks: the markers are put around the input half of the
// time, so the line splitting and every item rule see random lines.
#include "device/live/StatusBlockV1.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (size > 0 && (data[0] & 1))
        text = "-------- Status Information --------\r\n" + text +
               "\r\n-------- Status End --------\r\n";
    ostrel::LiveStatusRecord r;
    const auto lookup = [](long code) { return std::to_string(code); };
    if (const auto lines = ostrel::splitStatusBlock(text))
        for (const ostrel::StatusListLine& line : *lines) ostrel::applyStatusItem(line, r, lookup);
    // The same text as the value of every named item.
    for (const char* name : {"Power", "Time", "Cloud", "Ethernet", "EthStat", "WIFI", "Mobile",
                             "SIM #1", "SIM #2", "Path #1", "Servers", "Channels", "I/O", "XEvPoi"})
        ostrel::applyStatusItem({name, text}, r, lookup);
    return 0;
}
