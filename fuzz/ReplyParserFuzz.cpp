// Random device output through the version detection and both reply parsers, in random
// chunks and under random jobs: never a crash, and the buffer never grows past its limit.
#include "ParserRig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using ostrel::test::ParserRig;

ParserRig& rig() {
    static ParserRig r("[SYSTEM]\r\nAutoRead=1\r\n[ELESZTES]\r\nEnable=1\r\n");
    return r;
}

void resetRig(ParserRig& r, int version, int jobCode, bool flags) {
    // Nothing started by one input fires in the next.
    r.loop.stopAllTimers();
    // What the recorders kept of the last input goes, so the rig does not grow from input to
    // input (the fuzzer would take the growth for a leak and scan for it every time).
    r.shell.calls.clear();
    r.shell.console.clear();
    r.shell.results.clear();
    r.shell.percents.clear();
    r.hooks.calls.clear();
    r.buffer.clear();
    r.sender.clearPending();
    r.sent();
    r.state.setVersion(version);
    r.state.setJob(jobCode);
    r.state.inConfigMode = flags;
    r.state.identificationPending = flags;
    r.state.statusRoundRunning = flags;
    r.state.mainVersionChange = flags;
    r.state.firmwareCheckPending = flags;
    r.state.reloginPending = false;
    r.state.defaultsApplied = false;
    r.state.writeLineIndex = 0;
}

constexpr int kJobs[] = {0,  1,  2,  3,  4,  8,  9,  10, 11,  12,  13,
                         14, 16, 17, 20, 21, 23, 24, 25, 101, 105, 110};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    ParserRig& r = rig();
    resetRig(r, data[0] % 3, kJobs[data[1] % std::size(kJobs)], (data[0] & 0x80) != 0);
    // The rest is cut into chunks at every 0xFF byte, as the reader hands them over.
    std::string chunk;
    for (std::size_t i = 2; i < size; ++i) {
        if (data[i] == 0xFF) {
            r.feed(chunk);
            chunk.clear();
            r.loop.advance(data[i - 1] * 50);
        } else {
            chunk += static_cast<char>(data[i]);
        }
    }
    r.feed(chunk);
    r.loop.advance(31000);
    if (r.buffer.text().size() >= ostrel::ReplyBuffer::kCapacity) std::abort();
    return 0;
}
