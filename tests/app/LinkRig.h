#pragma once
// The device link's context with fakes around it, for the configuration reader, writer and
// progress window tests: a virtual-time loop, a recording shell, a port that records every
// command, hooks that record their calls, and settings in a temporary folder.
#include "core/DebugLog.h"
#include "core/Settings.h"
#include "device/CommandPort.h"
#include "device/CommandSender.h"
#include "device/DeviceHooks.h"
#include "device/JobSequencer.h"
#include "device/LinkContext.h"
#include "platform/LoopScheduler.h"
#include "support/RecordingShell.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace ostrel::test {

class RecordingPort final : public CommandPort {
public:
    bool open = true;
    std::vector<std::string> written;
    bool isOpen() const override { return open; }
    bool writeBytes(const std::string& bytes) override {
        written.push_back(bytes);
        return true;
    }
};

class RecordingHooks final : public DeviceHooks {
public:
    int autosaves = 0;
    int writeLineRequests = 0;
    void autosave() override { ++autosaves; }
    bool sendNextWriteLine() override {
        ++writeLineRequests;
        return true;
    }
};

class ProgressShell final : public RecordingShell {
public:
    std::vector<int> percents;
    void setProgress(int percent) override {
        percents.push_back(percent);
        RecordingShell::setProgress(percent);
    }
};

struct LinkRig {
    // initIni: the working directory's init.ini.
    explicit LinkRig(const std::string& initIni = {})
        : settings(SettingsFiles{dir.file("prog-init.ini"), dir.write("init.ini", initIni),
                                 dir.file("gui.ini"), dir.file("defaults.ini")}),
          log(settings, dir.str(), shell, loop.clock()),
          ctx{loop, shell, settings, &log, hooks, port, state, buffer, identity, sender},
          sender(ctx),
          sequencer(ctx) {
        log.setUp();
        log.open(false, nullptr);
        state.mainVersion.store(1);
    }
    ~LinkRig() { log.close(false); }

    // Everything after the commands written so far.
    std::vector<std::string> takeWritten() {
        std::vector<std::string> out;
        out.swap(port.written);
        return out;
    }

    TempDir dir;
    LoopScheduler loop{LoopScheduler::Time::Virtual};
    ProgressShell shell;
    Settings settings;
    DebugLog log;
    RecordingPort port;
    LinkState state;
    ReplyBuffer buffer;
    DeviceIdentity identity;
    RecordingHooks hooks;
    LinkContext ctx;
    CommandSender sender;
    JobSequencer sequencer;
};

}  // namespace ostrel::test
