#pragma once
// The shared link fixture for the configuration reader, writer and progress window tests; the
// device is of the first generation unless a test says otherwise.
#include "support/LinkFixture.h"

#include <string>
#include <vector>

namespace ostrel::test {

struct LinkRig : LinkFixture {
    explicit LinkRig(const std::string& initIni = {}) : LinkFixture(initIni) {
        state.setVersion(1);
    }

    std::vector<std::string> takeWritten() { return port.takeWritten(); }

    RecordingFeatures& hooks = recorded;
};

}  // namespace ostrel::test
