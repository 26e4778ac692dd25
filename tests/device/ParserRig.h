#pragma once
// The reply parsers, the sequencer and the handlers on the shared link fixture, without a
// serial port: a test feeds chunks and reads the commands that were sent.
#include "device/ReplyHandlers.h"
#include "device/ReplyParserV1.h"
#include "device/ReplyParserV2.h"
#include "device/StatusAnswerGuard.h"
#include "device/VersionDetector.h"
#include "support/LinkFixture.h"

#include <string>
#include <vector>

namespace ostrel::test {

struct ParserRig : LinkFixture {
    explicit ParserRig(const std::string& init = "[SYSTEM]\r\nAutoRead=0\r\n") : LinkFixture(init) {
        state.newDevicePassword = "9999";
        sender.setDisconnectRequest([this] { ++disconnects; });
        v2.setDisconnectRequest([this] { ++disconnects; });
        ctx.statusGuard = &statusGuard;
    }

    void feed(const std::string& chunk) {
        switch (state.version()) {
            case 0:
                detector.feed(chunk);
                break;
            case 1:
                v1.feed(chunk);
                break;
            default:
                v2.feed(chunk);
                break;
        }
    }

    RecordingFeatures& hooks = recorded;
    ReplyHandlers handlers{ctx};
    VersionDetector detector{ctx};
    ReplyParserV1 v1{ctx, sequencer, handlers};
    ReplyParserV2 v2{ctx, sequencer, handlers};
    // In the link the connection control owns it.
    StatusAnswerGuard statusGuard{loop, [this] { ++overdueStatusAnswers; }};
    int disconnects = 0;
    int overdueStatusAnswers = 0;
};

}  // namespace ostrel::test
