#pragma once
// The link to the cloud relay as the cloud session sees it: a transport whose unit is one frame.
// write() and writeFrame() send one payload as one length-prefixed frame; every onChunk() of the
// listener carries the payload of one whole received frame (the ciphertext, without its length
// field), however the bytes were split on the wire.
#include "platform/Transport.h"

#include <string_view>

namespace ostrel {

class RelayChannel : public Transport {
public:
    // Sends one payload as a frame; the tag only names the frame in the log ("HB", "iCS").
    virtual bool writeFrame(std::string_view payload, std::string_view tag) = 0;
    // How long a connect may take before the link goes with GoneReason::TimedOut (timer 105):
    // 5000 ms normally, 2000 ms for the start-up firmware-version query. Set before open().
    virtual void setConnectTimeoutMs(int ms) = 0;
};

}  // namespace ostrel
