#include "CloudRig.h"

#include "cloud/session/CloudJobs.h"
#include "core/StartUp.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace ostrel::test {
namespace {

// The longest wait of one loop round, as the command line's loop waits.
constexpr int kRoundWaitMs = 50;

std::vector<std::string> relayArguments(std::vector<std::string> args) {
    // A reset and a firmware step are short, so a test does not wait for them long.
    args.insert(args.begin(), {"--port", "0", "--reset-delay", "100", "--firmware-step", "20"});
    return args;
}

}  // namespace

void RecordingCloudView::showCloudConnected(bool connected) {
    calls.push_back("connected " + std::to_string(connected ? 1 : 0));
}
void RecordingCloudView::enableReadWriteReset(bool enabled) {
    calls.push_back("buttons " + std::to_string(enabled ? 1 : 0));
}
void RecordingCloudView::enableUpgrade(bool enabled) {
    calls.push_back("upgrade " + std::to_string(enabled ? 1 : 0));
}
void RecordingCloudView::showDiscoveryLink(bool shown) {
    calls.push_back("discovery " + std::to_string(shown ? 1 : 0));
}
void RecordingCloudView::identityChanged() {
    calls.push_back("identity");
}
void RecordingCloudView::generationChanged(int generation) {
    calls.push_back("generation " + std::to_string(generation));
}
void RecordingCloudView::lastFirmwareKnown(const std::string& version, const std::string& fileName,
                                           const std::string& text) {
    calls.push_back("firmware " + version + " " + fileName);
    lastFirmwareText = text;
}
void RecordingCloudView::openFirmwareProgress() {
    progressOpen = true;
    calls.push_back("progress open");
}
void RecordingCloudView::setFirmwareProgress(int percent) {
    percents.push_back(percent);
}
void RecordingCloudView::closeFirmwareProgress() {
    progressOpen = false;
    calls.push_back("progress close");
}

CloudRig::CloudRig(const CloudRigOptions& options) : relay(relayArguments(options.relayArgs)) {
    if (relay.port() <= 0) throw std::runtime_error("ostrel-relaysim did not start");
    namespace fs = std::filesystem;
    const std::string prog = dir.str() + "/prog";
    fs::create_directories(prog);
    const std::string programDir = OSTREL_PROGRAM_DIR;
    fs::copy_file(programDir + "/defaults.ini", prog + "/defaults.ini");
    fs::copy_file(programDir + "/data.db", prog + "/data.db");
    dir.write("prog/init.ini",
              "[WORKDIR]\r\nDocument=0\r\n[SYSTEM]\r\nAutoRead=0\r\n"
              "[DEBUG]\r\nMem=1\r\nIp=" +
                  std::string(options.ipLog ? "3" : "0") + "\r\nSeparateLog=0\r\nFormat=16\r\n" +
                  options.extraInit);
    StartUpOptions startOptions;
    startOptions.programDir = prog;
    startOptions.documentsDir = dir.str() + "/docs";
    core = std::make_unique<ToolCore>(loop, shell, loop.clock(), runStartUp(startOptions));
    core->openLogs();
    if (!core->openDatabase()) throw std::runtime_error("data.db did not open");
    core->session().setCloudView(&view);
    core->session().setRelayOverride(
        parseRelayOverride("127.0.0.1:" + std::to_string(relay.port())));
}

CloudRig::~CloudRig() {
    if (core) core->shutdown();
    core.reset();
    relay.stop();
}

bool CloudRig::pump(const std::function<bool()>& done, int guardMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        loop.processEvents(kRoundWaitMs);
    }
    return true;
}

std::size_t CloudRig::count(int job) const {
    const auto& results = core->session().results();
    return static_cast<std::size_t>(std::count_if(
        results.begin(), results.end(), [job](const JobResult& r) { return r.job == job; }));
}

const JobResult* CloudRig::waitForResult(int job, std::size_t before) {
    if (!pump([&] { return count(job) > before; })) return nullptr;
    return resultOf(job);
}

const JobResult* CloudRig::connect(const std::string& password) {
    Session& session = core->session();
    if (session.setDeviceCode(kCode) != DeviceCodeCheck::Valid) return nullptr;
    session.setDevicePassword(password);
    const std::size_t before = count(cloud_job::kConnect);
    session.connectCloud();
    return waitForResult(cloud_job::kConnect, before);
}

bool CloudRig::waitClosed() {
    return pump([&] {
        return !core->session().cloudConnected() &&
               core->cloud().stage() == CloudSession::Stage::Closed;
    });
}

bool CloudRig::sawEvent(StatusEvent event) const {
    return std::any_of(shell.reports.begin(), shell.reports.end(),
                       [event](const StatusReport& r) { return r.event == event; });
}

}  // namespace ostrel::test
