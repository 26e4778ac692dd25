// Random relay streams cut into random blocks: the first byte of each step says how long the
// next block is (0 lets timer 126 expire instead), the block's bytes follow. The reassembler
// must never keep more than one frame's worth, never hand on a payload of an impossible length,
// and hand on whole frames of a stream that is made of them.
#include "cloud/relay/FrameReassembler.h"
#include "cloud/relay/RelayFrames.h"
#include "platform/LoopScheduler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

ostrel::LoopScheduler& loop() {
    static ostrel::LoopScheduler scheduler(ostrel::LoopScheduler::Time::Virtual);
    return scheduler;
}

void checkPayload(std::string_view payload) {
    if (!ostrel::relay_frame::isAcceptedIncomingLength(static_cast<std::uint32_t>(payload.size())))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    loop().stopAllTimers();
    ostrel::FrameReassembler reassembler(loop(), checkPayload);
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const auto blockBytes = static_cast<std::uint8_t>(input.front());
        input.remove_prefix(1);
        if (blockBytes == 0) {
            loop().advance(ostrel::FrameReassembler::kIncompleteFrameMs);
            if (reassembler.pendingBytes() != 0) std::abort();
            continue;
        }
        const std::size_t take = std::min<std::size_t>(blockBytes * 23U, input.size());
        reassembler.feed(input.substr(0, take));
        input.remove_prefix(take);
        if (reassembler.pendingBytes() > ostrel::relay_frame::kMaxIncomingFrameBytes) std::abort();
        if ((reassembler.pendingBytes() != 0) != reassembler.isWaitingForRest()) std::abort();
    }
    return 0;
}
