// ostrel-devsim: a simulated device of either generation on a pseudo-terminal.
#include "core/AtomicFile.h"
#include "core/ProfileFile.h"
#include "core/SettingsKeys.h"
#include "sim/PseudoTerminal.h"
#include "sim/SimCommandLine.h"
#include "sim/SimConfigFile.h"
#include "sim/SimControlFile.h"
#include "sim/SimDevice.h"
#include "sim/SimFirmware.h"

#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using namespace ostrel::sim;
using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t g_stopRequested = 0;  // set only by the signal handler
// The handler does no more than store the flag, which a signal may do at any point of the program;
// run() tests it once per pass.
void onStopSignal(int) {
    g_stopRequested = 1;
}

// Reads the link /proc/self/exe, so the files beside the program are found whatever directory it
// is started from; when the link cannot be read, the current directory is used.
std::string programFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

std::string defaultPassword(const std::string& folder) {
    using ostrel::settings::kDefaultPassword;
    const ostrel::ProfileFile shipped(folder + "/" + ostrel::settings::kShippedFileName);
    return shipped.readString(kDefaultPassword.section, kDefaultPassword.key, "",
                              kDefaultPassword.maxLength);
}

// --make-firmware: the image for the generation, written whole or not at all.
int makeFirmwareFile(const DevSimArguments& args) {
    const Generation generation =
        args.makeFirmwareGeneration == 1 ? Generation::First : Generation::Second;
    const std::string image = makeFirmwareImage(generation);
    if (!ostrel::writeFileAtomically(args.makeFirmwarePath, image)) {
        std::fprintf(stderr, "ostrel-devsim: cannot write %s\n", args.makeFirmwarePath.c_str());
        return 1;
    }
    const std::optional<SimFirmwareImage> made = readFirmwareImage(image);
    std::printf("%s: %s, %zu bytes, for a simulated device of generation %d\n",
                args.makeFirmwarePath.c_str(), made ? made->firmwareText.c_str() : "?",
                image.size(), args.makeFirmwareGeneration);
    return 0;
}

// One entry of the output queue: either bytes, with written counting how many the terminal has
// already taken, or an action with no bytes. Entries are worked off from the front.
struct Pending {
    std::string bytes;
    std::size_t written = 0;
    SimAction action = SimAction::None;
    int pauseMs = 0;  // waited out before the first byte is written
};

// Carries the device's chunks to the terminal at the chosen pace and carries out resets.
class DevSimRunner {
public:
    DevSimRunner(const DevSimArguments& args, SimDevice& device)
        : m_args(args), m_device(device), m_link(args.linkPath), m_control(args.controlFile) {}

    // Returns the exit code: 0 after a stop signal or an unplugging without return, 1 when the
    // control file, terminal or link cannot be set up or a write fails. Each pass reads input
    // first, so a reply can go out in the same pass, and tests m_unpluggedForGood before the steps
    // that expect a plugged-in device.
    int run() {
        if (!m_args.controlFile.empty()) {
            std::string error;
            if (!m_control.open(error)) {
                std::fprintf(stderr, "ostrel-devsim: %s\n", error.c_str());
                return 1;
            }
            followControlFile();  // lines already there set the starting state
        }
        if (!plugIn()) return 1;
        m_nextTick = Clock::now() + std::chrono::milliseconds(m_args.statusIntervalMs);
        while (g_stopRequested == 0) {
            pollOnce();
            if (!writeDue()) return 1;
            if (m_unpluggedForGood) return 0;
            emitStatusLines();
            if (!m_args.controlFile.empty()) followControlFile();
        }
        return 0;
    }

private:
    bool plugIn() {
        std::string error;
        if (!m_terminal.open(error)) {
            std::fprintf(stderr, "ostrel-devsim: %s\n", error.c_str());
            return false;
        }
        if (!m_args.linkPath.empty() && !m_link.pointAt(m_terminal.slavePath(), error)) {
            std::fprintf(stderr, "ostrel-devsim: %s\n", error.c_str());
            return false;
        }
        std::printf("%s\n", m_terminal.slavePath().c_str());
        // Standard output is fully buffered when it is a pipe, so without the flush a program
        // waiting for the path would not get it.
        std::fflush(stdout);
        // A new baseline for spokenTo(): commands from before a reset do not count on the new
        // terminal.
        m_commandsAtPlugIn = m_device.commandCount();
        return true;
    }

    // Unsolicited output goes out only once someone has spoken to the device on this
    // terminal; before that nobody would read it.
    bool spokenTo() const { return m_device.commandCount() > m_commandsAtPlugIn; }

    void followControlFile() {
        for (const std::string& line : m_control.newLines()) {
            SimOutput output;
            std::string error;
            if (!m_device.control(line, output, error)) {
                std::fprintf(stderr, "ostrel-devsim: control: %s\n", error.c_str());
                continue;
            }
            // The device has already taken the control line here; only its output is dropped while
            // nobody has spoken to it, as on the first call, which comes before the terminal is
            // opened.
            if (spokenTo() && m_terminal.isOpen()) enqueue(std::move(output));
        }
    }

    void unplug() {
        m_terminal.close();
        m_link.remove();
        m_queue.clear();
    }

    void pollOnce() {
        pollfd watch{m_terminal.masterFd(), POLLIN, 0};
        // POLLOUT is asked for only when an entry is due: a terminal is usually writable, so poll
        // would otherwise return at once and keep the loop spinning.
        if (!m_queue.empty() && Clock::now() >= m_nextWrite) watch.events |= POLLOUT;
        ::poll(&watch, 1, timeoutMs());
        constexpr auto kNoPeerPause = std::chrono::milliseconds(20);
        // revents starts at 0, so a poll that times out or is interrupted by a signal also ends
        // here.
        if ((watch.revents & POLLIN) == 0) {
            // Nobody has the port open: the master hangs up until someone does.
            if (watch.revents & (POLLHUP | POLLERR)) std::this_thread::sleep_for(kNoPeerPause);
            return;
        }
        char buffer[4096];
        const ssize_t n = ::read(m_terminal.masterFd(), buffer, sizeof buffer);
        if (n < 0 && errno == EIO) std::this_thread::sleep_for(kNoPeerPause);
        if (n <= 0) return;
        enqueue(m_device.feed(std::string_view(buffer, static_cast<std::size_t>(n))));
    }

    int timeoutMs() const {
        // Also how quickly a stop signal and a control line are noticed.
        const int idleMs = m_args.controlFile.empty() ? 200 : 50;
        auto until = Clock::now() + std::chrono::milliseconds(idleMs);
        if (!m_queue.empty()) until = std::min(until, m_nextWrite);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        // A negative timeout would make poll wait without end, so an overdue write gives 0. With a
        // chunk due in 30 ms the result is about 30; with an empty queue it is about the idle
        // time.
        return static_cast<int>(std::max<std::int64_t>(0, left.count()));
    }

    void enqueue(SimOutput output) {
        for (std::size_t i = 0; i < output.chunks.size(); ++i) {
            const bool paused = std::find(output.pausedChunks.begin(), output.pausedChunks.end(),
                                          i) != output.pausedChunks.end();
            m_queue.push_back({std::move(output.chunks[i]), 0, SimAction::None,
                               paused ? SimOutput::kPauseMs : 0});
        }
        // The action goes behind the chunks, so the reply is written in full before the device
        // resets or unplugs.
        if (output.action != SimAction::None) m_queue.push_back({std::string(), 0, output.action});
    }

    // Writes the chunks that are due; false on a fatal error.
    bool writeDue() {
        // With a delay of 50 ms, three chunks queued together go out at about 0, 50 and 100 ms,
        // and an action behind them follows at 150. Without a delay one call can empty the queue.
        while (!m_queue.empty() && Clock::now() >= m_nextWrite) {
            Pending& front = m_queue.front();
            if (front.pauseMs > 0 && front.written == 0) {
                m_nextWrite = Clock::now() + std::chrono::milliseconds(front.pauseMs);
                // Clearing the pause makes it count once; the loop condition then holds the entry
                // back until m_nextWrite.
                front.pauseMs = 0;
                continue;
            }
            if (front.action != SimAction::None) {
                // Copied first, because pop_front destroys the entry that front refers to.
                const SimAction action = front.action;
                m_queue.pop_front();
                return carryOut(action);
            }
            const ssize_t n = ::write(m_terminal.masterFd(), front.bytes.data() + front.written,
                                      front.bytes.size() - front.written);
            // After one of these errors the entry stays at the front and a later pass tries it
            // again; other errors end the program.
            if (n < 0) return errno == EAGAIN || errno == EINTR || errno == EIO;
            front.written += static_cast<std::size_t>(n);
            // A partly written chunk keeps its place and its rest follows without the delay, which
            // separates whole chunks.
            if (front.written < front.bytes.size()) return true;
            m_queue.pop_front();
            m_nextWrite = Clock::now() + std::chrono::milliseconds(m_args.delayMs);
        }
        return true;
    }

    // Returns false only when the device cannot be plugged in again. A replug time of 0 means that
    // an unplugged device stays away, while a reset waits its own delay and then opens a terminal
    // anew.
    bool carryOut(SimAction action) {
        unplug();
        const int awayMs = action == SimAction::Reset ? m_args.resetDelayMs : m_args.replugMs;
        if (action == SimAction::Unplug && m_args.replugMs == 0) {
            std::fprintf(stderr, "ostrel-devsim: unplugged\n");
            m_unpluggedForGood = true;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(awayMs));
        return plugIn();
    }

    void emitStatusLines() {
        // While output is queued the tick stays due, so status lines are not put between the
        // chunks of a waiting reply.
        if (!m_args.options.statusLines || !m_queue.empty() || Clock::now() < m_nextTick) return;
        m_nextTick = Clock::now() + std::chrono::milliseconds(m_args.statusIntervalMs);
        if (!spokenTo()) return;
        enqueue(m_device.tick());
    }

    const DevSimArguments& m_args;
    SimDevice& m_device;
    PseudoTerminal m_terminal;
    TerminalLink m_link;
    SimControlFile m_control;
    int m_commandsAtPlugIn = 0;
    std::deque<Pending> m_queue;
    Clock::time_point m_nextWrite = Clock::now();
    Clock::time_point m_nextTick = Clock::now();
    bool m_unpluggedForGood = false;
};

}  // namespace

int main(int argc, char** argv) {
    DevSimArguments args;
    std::string error;
    if (!parseDevSimArguments(std::vector<std::string>(argv + 1, argv + argc), args, error)) {
        std::fprintf(stderr, "ostrel-devsim: %s\n%s", error.c_str(), devSimUsage().c_str());
        return 2;
    }
    if (args.help) {
        std::printf("%s", devSimUsage().c_str());
        return 0;
    }
    if (args.version) {
        std::printf("%s\n", devSimVersionLine().c_str());
        return 0;
    }
    if (args.makeFirmwareGeneration != 0) return makeFirmwareFile(args);
    const std::string folder = programFolder();
    if (!args.passwordGiven) args.options.password = defaultPassword(folder);
    if (!args.passwordGiven && args.options.password.empty()) {
        std::fprintf(stderr, "ostrel-devsim: no device password: give --password\n");
        return 2;
    }
    const bool first = args.options.generation == Generation::First;
    const std::string defaultsFile =
        !args.defaultsFile.empty()
            ? args.defaultsFile
            : folder + (first ? "/devsim/config-gen1.ini" : "/devsim/config-gen2.ini");
    const std::optional<SimConfig> defaults = loadConfigFile(defaultsFile);
    if (!defaults) {
        std::fprintf(stderr, "ostrel-devsim: cannot read the default configuration %s\n",
                     defaultsFile.c_str());
        return 1;
    }
    std::optional<SimConfig> stored;
    if (!args.configFile.empty()) stored = loadConfigFile(args.configFile);

    SimDevice::PersistFunction persist;
    if (!args.configFile.empty()) {
        persist = [path = args.configFile](const std::string& text) {
            if (saveConfigFile(path, text)) return true;
            std::fprintf(stderr, "ostrel-devsim: cannot write %s\n", path.c_str());
            return false;
        };
    }
    SimDevice device(args.options, *defaults, stored ? &*stored : nullptr, {}, persist);
    // Firmware of the other generation turns the device into one of that generation.
    if (const std::optional<SimConfig> other = loadConfigFile(
            folder + (first ? "/devsim/config-gen2.ini" : "/devsim/config-gen1.ini")))
        device.setOtherGenerationDefaults(*other);
    if (!args.configFile.empty() && !stored) persist(device.storedConfig().text(!first));

    struct sigaction stop {};
    stop.sa_handler = onStopSignal;
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    DevSimRunner runner(args, device);
    return runner.run();
}
