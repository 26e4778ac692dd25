// Configuration frames of either generation into the configuration reader: the first byte
// chooses the generation and the job, the rest is the reply. A frame is stored only when its
// length and checksum hold, and nothing may read outside the reply.
#include "core/Checksums.h"
#include "device/link/CommandSender.h"
#include "device/link/JobSequencer.h"
#include "device/transfer/ConfigReader.h"
#include "device/transfer/ProgressWindow.h"
#include "platform/LoopScheduler.h"
#include "support/FakeTransport.h"
#include "support/QuietShell.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace ostrel;

class CheckingTarget final : public ConfigReadTarget {
public:
    bool applyDeviceConfiguration(std::string_view text, int) override {
        applied = std::string(text);
        return true;
    }
    void autosave() override {}
    std::string applied;
};

// The reader and the link objects around it, with nothing outside the process.
struct Rig {
    LoopScheduler loop{LoopScheduler::Time::Virtual};
    test::QuietShell shell;
    Settings settings{SettingsFiles{"/nonexistent/prog-init.ini", "/nonexistent/init.ini",
                                    "/nonexistent/gui.ini", "/nonexistent/defaults.ini"}};
    FeatureSet features;
    test::FakeTransport port;
    LinkState state;
    ReplyBuffer buffer;
    DeviceIdentity identity;
    LinkContext ctx{loop,  shell, settings, nullptr,  features,
                    &port, state, buffer,   identity, sender};
    CommandSender sender{ctx};
    JobSequencer sequencer{ctx};
    ProgressWindow progress{ctx, sequencer};
    CheckingTarget target;
    ConfigReader reader{ctx, target, progress, std::string()};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool firstGeneration = (data[0] & 1) != 0;
    const int jobs[] = {job::kNone, job::kRead, job::kWrite, job::kFirmware};
    const std::string reply(reinterpret_cast<const char*>(data + 1), size - 1);

    Rig rig;
    rig.state.setVersion(firstGeneration ? 1 : 2);
    rig.state.setJob(jobs[(data[0] >> 1) % 4]);
    rig.state.mainVersionChange = (data[0] & 8) != 0;
    const std::string& applied = rig.target.applied;
    if (firstGeneration) {
        const ConfigFrameV1 frame = parseConfigFrameV1(reply);
        if (frame.complete) rig.reader.readFrameV1(frame);
        if (!applied.empty() && (!frame.good() || applied != frame.text)) std::abort();
    } else {
        const ConfigFrameV2 frame = parseConfigFrameV2(reply);
        if (frame.complete) rig.reader.readFrameV2(frame);
        if (!applied.empty() &&
            (!frame.lengthMatches() || !frame.crcMatches() || applied != frame.text))
            std::abort();
        if (!applied.empty() && configCrc16(applied) != frame.deviceCrc) std::abort();
    }
    return 0;
}
