#pragma once
// What every link-level test stands on: a virtual-time loop, a recording shell, settings and
// the debug log in a temporary folder, and the features the link reaches (the recording ones,
// or none at all).
#include "core/DebugLog.h"
#include "core/Settings.h"
#include "device/link/Features.h"
#include "platform/LoopScheduler.h"
#include "support/RecordingFeatures.h"
#include "support/RecordingShell.h"
#include "support/TempDir.h"

#include <string>

namespace ostrel::test {

enum class LinkFeatures { Recorded, None };

struct LinkEnvironment {
    // initIni: the working directory's init.ini; the shipped default password is 6817.
    explicit LinkEnvironment(const std::string& initIni = {},
                             LinkFeatures registered = LinkFeatures::Recorded)
        : settings(SettingsFiles{dir.file("prog-init.ini"), dir.write("init.ini", initIni),
                                 dir.file("gui.ini"),
                                 dir.write("defaults.ini", "[DEFAULTS]\r\nPassword=6817\r\n")}),
          log(settings, dir.str(), shell, loop.clock()) {
        log.setUp();
        log.open(false, nullptr);
        features.setLog(&log);
        if (registered == LinkFeatures::Recorded) recorded.registerWith(features);
    }
    ~LinkEnvironment() { log.close(false); }
    LinkEnvironment(const LinkEnvironment&) = delete;
    LinkEnvironment& operator=(const LinkEnvironment&) = delete;

    TempDir dir;
    LoopScheduler loop{LoopScheduler::Time::Virtual};
    RecordingShell shell;
    Settings settings;
    DebugLog log;
    FeatureSet features;
    RecordingFeatures recorded;
};

}  // namespace ostrel::test
