#pragma once
// Cuts the byte stream of the relay link back into frames, however the peer's segments split
// them: a frame may end in a later block (even inside its length field), and one block may hold
// several frames, each handed on in order. Every byte not yet part of a handed-on frame is kept
// until its frame completes, so a block is a continuation whenever bytes are pending, whatever
// it starts with.
//
// A length outside 1..5120 cannot be resynchronised inside the stream: the pending bytes and
// the rest of that block are dropped, and the next block starts a new frame. Pending bytes that
// wait 5000 ms for their rest (timer 126) are forgotten the same way. At most one frame's worth
// (4 + 5120 bytes) is ever kept.
//
// Threads: the loop thread only.
#include "platform/OwnedTimer.h"
#include "platform/Scheduler.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ostrel {

class FrameReassembler {
public:
    static constexpr int kIncompleteFrameMs = 5000;
    // The payload of one whole frame, without its length field. The handler may reset() the
    // reassembler (the link closes); the rest of the block is dropped then.
    using FrameHandler = std::function<void(std::string_view payload)>;

    FrameReassembler(Scheduler& scheduler, FrameHandler onFrame);
    FrameReassembler(const FrameReassembler&) = delete;
    FrameReassembler& operator=(const FrameReassembler&) = delete;

    // One received block: stops timer 126, hands on every frame it completes, keeps what is
    // left of an incomplete one and starts timer 126 for it.
    void feed(std::string_view block);
    // Forgets the pending bytes and stops timer 126 (a new link, or the time-out).
    void reset();

    std::size_t pendingBytes() const { return m_pending.size(); }
    bool isWaitingForRest() const { return m_incomplete.isRunning(); }

private:
    // Takes what block holds of the pending frame's length field and payload; false when its
    // length is impossible (everything is dropped then).
    bool continuePending(std::string_view& block);
    // Hands on the whole frames at the front of block and keeps the start of an incomplete
    // one; false on an impossible length.
    bool takeWholeFrames(std::string_view& block);
    // Hands the payload on; false when the handler reset the reassembler meanwhile.
    bool deliver(std::string_view payload);

    FrameHandler m_onFrame;
    std::string m_pending;   // an incomplete frame from its length field on
    std::string m_complete;  // the frame being handed on after it completed in m_pending
    unsigned m_resets = 0;   // counts reset(): a handler that resets ends the block
    OwnedTimer m_incomplete;
};

}  // namespace ostrel
