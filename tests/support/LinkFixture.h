#pragma once
// The parts of a device link around one LinkContext, wired once for the tests of the parts
// that hold the bundle (parsers, sequencer, reader, writer, progress window): a virtual-time
// loop, a recording shell, a fake transport, recording features and settings in a temporary
// folder.
#include "core/DebugLog.h"
#include "core/Settings.h"
#include "device/CommandSender.h"
#include "device/JobSequencer.h"
#include "device/LinkContext.h"
#include "platform/LoopScheduler.h"
#include "support/FakeTransport.h"
#include "support/RecordingFeatures.h"
#include "support/RecordingShell.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

namespace ostrel::test {

struct LinkFixture {
    // initIni: the working directory's init.ini; the shipped default password is 6817.
    explicit LinkFixture(const std::string& initIni = {})
        : settings(SettingsFiles{dir.file("prog-init.ini"), dir.write("init.ini", initIni),
                                 dir.file("gui.ini"),
                                 dir.write("defaults.ini", "[DEFAULTS]\r\nPassword=6817\r\n")}),
          log(settings, dir.str(), shell, loop.clock()) {
        log.setUp();
        log.open(false, nullptr);
        features.setLog(&log);
        recorded.registerWith(features);
        state.setDevicePassword("6817");
    }
    ~LinkFixture() { log.close(false); }

    // The commands written since the last call.
    std::vector<std::string> sent() { return port.takeWritten(); }

    TempDir dir;
    LoopScheduler loop{LoopScheduler::Time::Virtual};
    RecordingShell shell;
    Settings settings;
    DebugLog log;
    FeatureSet features;
    RecordingFeatures recorded;
    FakeTransport port{loop};
    LinkState state;
    ReplyBuffer buffer;
    DeviceIdentity identity;
    LinkContext ctx{loop, shell, settings, &log, features, &port, state, buffer, identity, sender};
    CommandSender sender{ctx};
    JobSequencer sequencer{ctx};
};

}  // namespace ostrel::test
