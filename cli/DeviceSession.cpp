#include "DeviceSession.h"

#include "TerminalInput.h"
#include "core/StartUp.h"
#include "device/PortList.h"
#include "platform/PortHolders.h"

#include <cctype>
#include <charconv>

namespace ostrel::cli {
namespace {

// After the last job the device still gets its "exit" and the port is closed cleanly.
constexpr int kFinishMs = 500;

// "5" or "COM5" gives 5; anything else 0.
int portNumberOf(const std::string& text) {
    std::string_view digits = text;
    if (digits.size() > 3 && (digits.substr(0, 3) == "COM" || digits.substr(0, 3) == "com"))
        digits.remove_prefix(3);
    int number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
    return number >= ports::kFirstPort && number <= ports::kLastPort ? number : 0;
}

TextSetting nodeSetting(const std::string& key) {
    return TextSetting{"SERIAL", key.c_str(), SettingsFileId::Init, "",
                       settings::kSerialNodeMaxLength};
}

// A port number for a device node: one that already leads to it, else the highest number
// without a [SERIAL] Node<n> of its own, which is then pointed at the node.
int portForDeviceNode(const Settings& s, const std::string& node) {
    if (const int known = portForNode(s, node); known != 0) return known;
    for (int n = ports::kLastPort; n >= ports::kFirstPort; --n) {
        const std::string key = settings::kSerialNodeKeyPrefix + std::to_string(n);
        if (!s.get(nodeSetting(key)).empty()) continue;
        return s.set(nodeSetting(key), node) ? n : 0;
    }
    return 0;
}

}  // namespace

DeviceSession::DeviceSession(const CliOptions& options, CliShell& shell)
    : m_options(options), m_shell(shell) {
    StartUpOptions startUp;
    startUp.documentsDir = options.documents;
    m_core = std::make_unique<ToolCore>(m_loop, m_shell, m_clock, runStartUp(startUp));
}

DeviceSession::~DeviceSession() {
    finish();
}

bool DeviceSession::prepare() {
    m_core->openLogs();
    if (!m_core->openDatabase()) {
        m_shell.messageBox("The parameter database cannot be opened: " + m_core->paths().dataDb, {},
                           MessageButtons::Ok, MessageIcon::Error);
        return false;
    }
    return choosePort() && takePassword();
}

bool DeviceSession::choosePort() {
    const Settings& s = m_core->settings();
    const std::string& port = m_options.port;
    int number = 0;
    if (port.empty()) {
        number = s.get(settings::kSerialPort);
        if (number < ports::kFirstPort || number > ports::kLastPort) number = 0;
    } else if (port.find('/') != std::string::npos) {
        number = portForDeviceNode(s, port);
    } else {
        number = portNumberOf(port);
    }
    if (number == 0) {
        m_shell.messageBox(port.empty() ? "No port chosen: give --port N, COMn or a device node"
                                        : "Not a port: " + port,
                           {}, MessageButtons::Ok, MessageIcon::Error);
        return false;
    }
    // Remembered as the chosen port, as the Connection page does.
    s.set(settings::kSerialPort, number);
    return true;
}

bool DeviceSession::takePassword() {
    if (!m_options.password) return true;  // the stored device password
    std::optional<std::string> password = *m_options.password;
    if (*password == "-") password = readSecretLine("Device password: ");
    if (!password) {
        m_shell.messageBox("No device password given", {}, MessageButtons::Ok, MessageIcon::Error);
        return false;
    }
    m_core->link().state().setDevicePassword(*password);
    return true;
}

bool DeviceSession::waitFor(const std::function<bool()>& done, const std::string& what) {
    if (m_loop.runUntil(done, m_options.timeoutSeconds * 1000)) return true;
    m_shell.messageBox("Timed out waiting for " + what, {}, MessageButtons::Ok, MessageIcon::Error);
    return false;
}

void DeviceSession::settle(const std::function<bool()>& done, int ms) {
    m_loop.runUntil(done, ms);
}

const JobResult* DeviceSession::waitForResult(std::initializer_list<int> jobs,
                                              const std::string& what) {
    const JobResult* result = nullptr;
    const bool ended = waitFor(
        [&] {
            result = m_shell.resultOf(jobs);
            return result != nullptr || linkFailed();
        },
        what);
    if (!ended) return nullptr;
    if (!result && !m_shell.sawError())
        m_shell.messageBox("The device went away", {}, MessageButtons::Ok, MessageIcon::Error);
    return result;
}

bool DeviceSession::jobEnded() const {
    const LinkState& s = m_core->link().state();
    return s.job() == job::kNone && !s.inConfigMode;
}

bool DeviceSession::linkFailed() const {
    return !m_core->link().isPortOpen() || m_core->link().state().wrongPassword;
}

bool DeviceSession::connectAndIdentify() {
    m_shell.clearError();
    // A device that is resetting comes back after a moment: wait for its port to be there.
    const std::string node =
        nodeForPort(m_core->settings(), m_core->settings().get(settings::kSerialPort));
    settle([&] { return isNodePresent(node); }, m_options.timeoutSeconds * 1000);
    if (!m_core->connection().connect()) return false;
    // With [SYSTEM] AutoRead the identification goes on into a read.
    const JobResult* result = waitForResult({job::kIdentify, job::kRead}, "the device to answer");
    if (!result || !result->succeeded()) return false;
    return waitFor([&] { return linkFailed() || jobEnded(); },
                   "the device to leave configuration mode") &&
           !linkFailed();
}

void DeviceSession::finish() {
    if (m_finished || !m_core) return;
    m_finished = true;
    if (m_core->link().isPortOpen()) {
        m_core->jobs().abortJob();
        settle([&] { return !m_core->link().state().inConfigMode; }, kFinishMs);
        m_core->connection().disconnect();
    }
    m_core->closeLogs();
}

}  // namespace ostrel::cli
