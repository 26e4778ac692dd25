#include "FrameReassembler.h"

#include "cloud/relay/RelayFrames.h"

#include <algorithm>

namespace ostrel {

using relay_frame::isAcceptedIncomingLength;
using relay_frame::kLengthBytes;
using relay_frame::lengthAt;

FrameReassembler::FrameReassembler(Scheduler& scheduler, FrameHandler onFrame)
    : m_onFrame(std::move(onFrame)),
      m_incomplete(scheduler, timer::kIncompleteRelayFrame, [this] { reset(); }) {
    m_pending.reserve(relay_frame::kMaxIncomingFrameBytes);
    m_complete.reserve(relay_frame::kMaxIncomingFrameBytes);
}

void FrameReassembler::reset() {
    m_incomplete.stop();
    m_pending.clear();
    ++m_resets;
}

void FrameReassembler::feed(std::string_view block) {
    m_incomplete.stop();
    const unsigned resets = m_resets;
    bool kept = continuePending(block);
    // Still incomplete: the block went into the pending frame whole.
    if (kept && m_pending.empty()) kept = takeWholeFrames(block);
    if (!kept) {
        if (m_resets == resets) m_pending.clear();
        return;
    }
    if (!m_pending.empty()) m_incomplete.start(kIncompleteFrameMs);
}

bool FrameReassembler::continuePending(std::string_view& block) {
    if (m_pending.empty()) return true;
    if (m_pending.size() < kLengthBytes) {
        const std::size_t take = std::min(kLengthBytes - m_pending.size(), block.size());
        m_pending.append(block.substr(0, take));
        block.remove_prefix(take);
        if (m_pending.size() < kLengthBytes) return true;
    }
    const std::uint32_t length = lengthAt(m_pending);
    if (!isAcceptedIncomingLength(length)) return false;
    const std::size_t frameBytes = kLengthBytes + length;
    const std::size_t take = std::min(frameBytes - m_pending.size(), block.size());
    m_pending.append(block.substr(0, take));
    block.remove_prefix(take);
    if (m_pending.size() < frameBytes) return true;
    // The payload is handed on from the other buffer: the handler may reset this reassembler.
    m_complete.swap(m_pending);
    m_pending.clear();
    return deliver(std::string_view(m_complete).substr(kLengthBytes));
}

// Whole frames are handed on straight from the block, without a copy.
bool FrameReassembler::takeWholeFrames(std::string_view& block) {
    while (!block.empty()) {
        if (block.size() < kLengthBytes) break;
        const std::uint32_t length = lengthAt(block);
        if (!isAcceptedIncomingLength(length)) return false;
        if (block.size() < kLengthBytes + length) break;
        const std::string_view payload = block.substr(kLengthBytes, length);
        block.remove_prefix(kLengthBytes + length);
        if (!deliver(payload)) return false;
    }
    m_pending.assign(block);
    return true;
}

bool FrameReassembler::deliver(std::string_view payload) {
    const unsigned resets = m_resets;
    if (m_onFrame) m_onFrame(payload);
    return m_resets == resets;
}

}  // namespace ostrel
