// Random "TOOL>" line batches into the live status record: never a crash or a read outside
// the text, and every state stays one of the codes.
#include "device/live/ToolLineParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ostrel::LiveStatusRecord r;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ostrel::CalendarTime now{2026, 12, 18, 20, 0, 0};
    ostrel::parseToolLines(text, r, now);
    for (int s : r.channels)
        if (s < -1 || s > 3) std::abort();
    if (r.powerText.size() > ostrel::LiveStatusRecord::kMaxPowerText) std::abort();
    return 0;
}
