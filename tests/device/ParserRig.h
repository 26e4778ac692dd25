#pragma once
// The reply parsers of the real device link, fed chunk by chunk through DeviceLink::receive on
// a fake transport that no device answers: a test feeds what the device said and reads the
// commands that were sent. The link dispatches by its main version, as it does in the program.
#include "device/link/DeviceLink.h"
#include "device/link/StatusAnswerGuard.h"
#include "support/FakeTransport.h"
#include "support/LinkEnvironment.h"

#include <string>
#include <vector>

namespace ostrel::test {

struct ParserRig : LinkEnvironment {
    explicit ParserRig(const std::string& init = "[SYSTEM]\r\nAutoRead=0\r\n")
        : LinkEnvironment(init) {
        state.setVersion(0);
        state.setDevicePassword("6817");
        state.newDevicePassword = "9999";
        link.setDisconnectRequest([this] { ++disconnects; });
        ctx.statusGuard = &statusGuard;
    }
    ~ParserRig() { ctx.statusGuard = nullptr; }

    // A chunk from the device, and what the link posted on the way (a disconnect request).
    void feed(const std::string& chunk) {
        link.receive(chunk);
        while (loop.processEvents(0)) {
        }
    }
    // The commands written since the last call.
    std::vector<std::string> sent() { return port.takeWritten(); }

    FakeTransport port{loop};
    DeviceLink link{loop, shell, settings, &log, features, port};
    LinkContext& ctx = link.context();
    LinkState& state = link.state();
    ReplyBuffer& buffer = link.replyBuffer();
    DeviceIdentity& identity = link.identity();
    CommandSender& sender = link.sender();
    JobSequencer& sequencer = link.sequencer();
    RecordingFeatures& hooks = recorded;
    // In the program the connection control owns it.
    StatusAnswerGuard statusGuard{loop, [this] { ++overdueStatusAnswers; }};
    int disconnects = 0;
    int overdueStatusAnswers = 0;
};

}  // namespace ostrel::test
