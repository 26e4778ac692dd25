#pragma once
// The reply parsers, the sequencer and the handlers wired to a recording port, without a
// serial port: a test feeds chunks and reads the commands that were sent.
#include "RecordingHooks.h"
#include "device/CommandSender.h"
#include "device/JobSequencer.h"
#include "device/ReplyHandlers.h"
#include "device/ReplyParserV1.h"
#include "device/ReplyParserV2.h"
#include "device/VersionDetector.h"
#include "platform/LoopScheduler.h"
#include "support/RecordingShell.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

namespace ostrel::test {

class RecordingPort : public CommandPort {
public:
    bool open = true;
    std::vector<std::string> written;
    bool isOpen() const override { return open; }
    bool writeBytes(const std::string& bytes) override {
        written.push_back(bytes);
        return true;
    }
};

struct ParserRig {
    explicit ParserRig(const std::string& init = "[SYSTEM]\r\nAutoRead=0\r\n")
        : settings(makeSettings(dir, init)) {
        state.devicePassword = "6817";
        state.newDevicePassword = "9999";
        sender.setDisconnectRequest([this] { ++disconnects; });
        v2.setDisconnectRequest([this] { ++disconnects; });
    }

    static Settings makeSettings(const TempDir& d, const std::string& init) {
        d.write("init.ini", init);
        d.write("defaults.ini", "[DEFAULTS]\r\nPassword=6817\r\n");
        return Settings(SettingsFiles{d.file("p.ini"), d.file("init.ini"), d.file("gui.ini"),
                                      d.file("defaults.ini")});
    }

    void feed(const std::string& chunk) {
        switch (state.version()) {
        case 0: detector.feed(chunk); break;
        case 1: v1.feed(chunk); break;
        default: v2.feed(chunk); break;
        }
    }
    // The commands sent since the last call.
    std::vector<std::string> sent() {
        std::vector<std::string> out;
        out.swap(port.written);
        return out;
    }

    TempDir dir;
    Settings settings;
    LoopScheduler loop{LoopScheduler::Time::Virtual};
    RecordingShell shell;
    RecordingHooks hooks;
    RecordingPort port;
    LinkState state;
    ReplyBuffer buffer;
    DeviceIdentity identity;
    LinkContext ctx{loop, shell, settings, nullptr, hooks, port, state, buffer, identity, sender};
    CommandSender sender{ctx};
    JobSequencer sequencer{ctx};
    ReplyHandlers handlers{ctx};
    VersionDetector detector{ctx};
    ReplyParserV1 v1{ctx, sequencer, handlers};
    ReplyParserV2 v2{ctx, sequencer, handlers};
    int disconnects = 0;
};

}  // namespace ostrel::test
