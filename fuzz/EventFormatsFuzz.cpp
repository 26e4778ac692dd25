// Random event texts in formats A to D through the live device's event list: the first byte
// picks the format. The list is emptied before each input, so it cannot grow without bound.
#include "LiveRig.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

ostrel::test::LiveRig& rig() {
    static ostrel::test::LiveRig r(1);
    static const bool lookup = [] {
        r.live.setContactIdLookup(
            [](const std::string& cid) { return cid.size() == 4 ? cid : ""; });
        return true;
    }();
    (void)lookup;
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    ostrel::test::LiveRig& r = rig();
    r.live.resetEventPage();
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const ostrel::EventFormat format = static_cast<ostrel::EventFormat>(data[0] % 4);
    r.live.addEvents(format, text);
    // A second pass sees the rows of the first (updates, acknowledgements).
    r.live.addEvents(ostrel::EventFormat::D, text);
    r.live.addEvents(format, text);
    r.sent();
    return 0;
}
