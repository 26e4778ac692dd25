// ostrel-relaysim: a simulated cloud relay on a TCP port, with simulated devices behind it.
#include "relaysim/RelayCommandLine.h"
#include "relaysim/RelayControl.h"
#include "relaysim/RelayServer.h"

#include "cloud/Keys.h"
#include "core/ProfileFile.h"
#include "core/SettingsKeys.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace ostrel::relaysim;

volatile std::sig_atomic_t g_stopRequested = 0;  // set only by the signal handler
void onStopSignal(int) {
    g_stopRequested = 1;
}

std::string programFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

std::string shippedValue(const ostrel::ProfileFile& shipped, const ostrel::TextSetting& setting) {
    return shipped.readString(setting.section, setting.key, "", setting.maxLength);
}

bool readConfigText(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the default configuration " + path + ": give --config-dir";
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The base key, the vendor prefix and the default password from the shipped settings file (a
// custom key from the command line replaces the built-in one).
bool setUp(const RelayArguments& args, RelaySetup& setup, std::string& error) {
    namespace keys = ostrel::settings;
    const ostrel::ProfileFile shipped(programFolder() + "/" + keys::kShippedFileName);
    setup.macPrefix = shippedValue(shipped, keys::kVendorMacPrefix);
    setup.defaultPassword = shippedValue(shipped, keys::kDefaultPassword);
    if (setup.macPrefix.size() != 6) {
        error = "no vendor MAC prefix in " + shipped.path();
        return false;
    }
    if (!args.keyHex.empty()) {
        setup.baseKey = ostrel::keyFromHexText(args.keyHex);
    } else {
        std::vector<std::uint32_t> words;
        const std::string material =
            shippedValue(shipped, args.hubxMode ? keys::kRelayKeyHubx : keys::kRelayKeyPlain);
        if (!ostrel::parseWordList(material, words) || words.size() != 4) {
            error = "no relay key material in " + shipped.path() + ": give --key";
            return false;
        }
        setup.baseKey = ostrel::relayKeyFromConstants({words[0], words[1], words[2], words[3]});
    }
    setup.firmware = args.firmware;
    setup.faults = args.faults;
    setup.resetAwayMs = args.resetDelayMs;
    setup.firmwareStepMs = args.firmwareStepMs;
    setup.configSize = args.configSize;
    setup.answerDelayMs = args.delayMs;
    setup.maxSessionsPerClient = args.maxSessions;
    const std::string configDir =
        args.configDir.empty() ? programFolder() + "/devsim" : args.configDir;
    if (!readConfigText(configDir + "/config-gen1.ini", setup.configTextGen1, error) ||
        !readConfigText(configDir + "/config-gen2.ini", setup.configTextGen2, error))
        return false;
    return true;
}

// The list holds passwords: only its owner may read it, also when the file was there before.
bool writeDeviceList(const std::string& path, const std::string& text, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok) error = "cannot write the device list " + path;
    return ok;
}

// Every client connection is a descriptor: a fleet of a thousand sessions at once needs more
// than the usual soft limit of 1024, and the hard limit is ours to take.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

void followControlFile(ControlFile& control, RelayWorld& world) {
    for (const std::string& line : control.newLines()) {
        std::string error;
        if (!applyControlLine(line, world, error))
            std::fprintf(stderr, "ostrel-relaysim: control: %s\n", error.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    RelayArguments args;
    std::string error;
    if (!parseRelayArguments(std::vector<std::string>(argv + 1, argv + argc), args, error)) {
        std::fprintf(stderr, "ostrel-relaysim: %s\n%s", error.c_str(), relayUsage().c_str());
        return 2;
    }
    if (args.help) {
        std::printf("%s", relayUsage().c_str());
        return 0;
    }
    if (args.version) {
        std::printf("%s", relayVersionLine().c_str());
        return 0;
    }
    RelaySetup setup;
    if (!setUp(args, setup, error)) {
        std::fprintf(stderr, "ostrel-relaysim: %s\n", error.c_str());
        return 1;
    }
    RelayWorld world(std::move(setup));
    for (const RelayDeviceSpec& spec : args.devices) {
        if (!world.addDevice(spec, error)) {
            std::fprintf(stderr, "ostrel-relaysim: %s\n", error.c_str());
            return 2;
        }
    }
    const std::string list = deviceListText(args.devices, world.setup().defaultPassword);
    if (args.listDevices) {
        std::fwrite(list.data(), 1, list.size(), stdout);
        return 0;
    }
    if (!args.writeDevicesFile.empty() && !writeDeviceList(args.writeDevicesFile, list, error)) {
        std::fprintf(stderr, "ostrel-relaysim: %s\n", error.c_str());
        return 1;
    }
    ControlFile control(args.controlFile);
    if (!args.controlFile.empty()) {
        if (!control.open(error)) {
            std::fprintf(stderr, "ostrel-relaysim: %s\n", error.c_str());
            return 1;
        }
        followControlFile(control, world);  // lines already there set the starting state
    }
    raiseDescriptorLimit();
    RelayServer server(world);
    if (!server.listen(args.listenAddress, args.effectivePort(), error)) {
        std::fprintf(stderr, "ostrel-relaysim: %s\n", error.c_str());
        return 1;
    }
    std::printf("listening on %s\n", server.boundAddress().c_str());
    std::fflush(stdout);

    struct sigaction stop {};
    stop.sa_handler = onStopSignal;
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    // Also how quickly a stop signal and a control line are noticed.
    constexpr int kIdleMs = 50;
    while (g_stopRequested == 0) {
        server.runOnce(kIdleMs);
        if (!args.controlFile.empty()) followControlFile(control, world);
    }
    return 0;
}
