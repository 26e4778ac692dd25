#pragma once
// What the cloud session hands the configuration transfer through the relay: the transfer's
// reply tokens, and the two ways the device can be lost while a transfer runs. The session
// calls it on the loop thread, from its frame handler and its session end.
#include <string>

namespace ostrel {

class TransferReplies {
public:
    virtual ~TransferReplies() = default;
    // A token of a received frame that answers a transfer request: "<..." (but an event
    // record in reply mode 2), "$UL|...", "$IUL|...", "%UL|...".
    virtual void transferReply(const std::string& token) = 0;
    // The relay reports the device offline while the session holds it.
    virtual void deviceLeftRelay() = 0;
    // The relay socket closed.
    virtual void sessionEnded() = 0;
};

}  // namespace ostrel
