#pragma once
// The whole tool without a window against the simulated relay program: a temporary program
// folder (init.ini, defaults.ini, data.db), ostrel-relaysim on a loopback port of the system's
// choice, the real ToolCore on a real-time loop, a recording shell and a recording cloud view.
// The relay is the built-in one with its host and port replaced, as --relay does.
#include "app/ToolCore.h"
#include "cloud/session/CloudSessionView.h"
#include "platform/LoopScheduler.h"
#include "support/RecordingShell.h"
#include "support/RelaySimProcess.h"
#include "support/TempDir.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel::test {

// What the cloud session showed, in order, one line each ("connected 1", "progress 40").
class RecordingCloudView final : public CloudSessionView {
public:
    std::vector<std::string> calls;
    std::vector<int> percents;
    bool progressOpen = false;
    std::string lastFirmwareText;

    void showCloudConnected(bool connected) override;
    void enableReadWriteReset(bool enabled) override;
    void enableUpgrade(bool enabled) override;
    void showDiscoveryLink(bool shown) override;
    void identityChanged() override;
    void generationChanged(int generation) override;
    void lastFirmwareKnown(const std::string& version, const std::string& fileName,
                           const std::string& text) override;
    void openFirmwareProgress() override;
    void setFirmwareProgress(int percent) override;
    void closeFirmwareProgress() override;
};

struct CloudRigOptions {
    std::vector<std::string> relayArgs;  // ostrel-relaysim options besides --port 0
    std::string extraInit = {};          // more init.ini lines (whole sections, "\r\n")
    bool ipLog = true;                   // [DEBUG] Ip with the frame dumps (off as shipped)
};

class CloudRig {
public:
    // A device code the simulated relay knows (its check byte is right).
    static constexpr const char* kCode = "5A0E93EC";
    // Only guards against a hang; nothing measures speed.
    static constexpr int kGuardMs = 20000;

    explicit CloudRig(const CloudRigOptions& options);
    ~CloudRig();

    // Runs the loop until done() holds; false after the guard time.
    bool pump(const std::function<bool()>& done, int guardMs = kGuardMs);
    // The device code, the relay override, the password; then the cloud connect and its result.
    const JobResult* connect(const std::string& password = "6817");
    // The last result of the job, or null.
    const JobResult* resultOf(int job) const { return core->session().resultOf({job}); }
    // Waits for a new result of the job (one more than `before`).
    const JobResult* waitForResult(int job, std::size_t before);
    std::size_t count(int job) const;
    // Waits for the session to be closed (stage Closed, socket closed).
    bool waitClosed();
    bool sawEvent(StatusEvent event) const;

    TempDir dir;
    RelaySimProcess relay;
    LoopScheduler loop{LoopScheduler::Time::Real};
    RecordingShell shell;
    RecordingCloudView view;
    std::unique_ptr<ToolCore> core;
};

}  // namespace ostrel::test
