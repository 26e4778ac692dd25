#pragma once
// The parts of a device link around one LinkContext, wired by hand for the unit tests of the
// parts that hold the bundle (configuration reader, writer, progress window, timer owners): a
// fake transport and the link's state on the link environment. Tests of the dialogue use the
// real link (support/ScriptedLink.h, support/ParserRig.h).
#include "device/link/CommandSender.h"
#include "device/link/JobSequencer.h"
#include "device/link/LinkContext.h"
#include "support/FakeTransport.h"
#include "support/LinkEnvironment.h"

#include <string>
#include <vector>

namespace ostrel::test {

struct LinkFixture : LinkEnvironment {
    explicit LinkFixture(const std::string& initIni = {}) : LinkEnvironment(initIni) {
        state.setDevicePassword("6817");
    }

    // The commands written since the last call.
    std::vector<std::string> sent() { return port.takeWritten(); }

    FakeTransport port{loop};
    LinkState state;
    ReplyBuffer buffer;
    DeviceIdentity identity;
    LinkContext ctx{loop, shell, settings, &log, features, &port, state, buffer, identity, sender};
    CommandSender sender{ctx};
    JobSequencer sequencer{ctx};
};

}  // namespace ostrel::test
