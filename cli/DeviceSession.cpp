#include "DeviceSession.h"

#include "NodeAccess.h"
#include "PortChoice.h"
#include "TerminalInput.h"
#include "core/StartUp.h"
#include "device/PortList.h"
#include "platform/PortHolders.h"
#include "platform/Scheduler.h"

#include <cctype>
#include <charconv>

namespace ostrel::cli {
namespace {

// After the last job the device still gets its "exit" and the port is closed cleanly.
constexpr int kFinishMs = 500;
// A device that resets leaves the bus within this time.
constexpr int kNodeGoneMs = 2000;

}  // namespace

DeviceSession::DeviceSession(const CliOptions& options, CliShell& shell)
    : m_options(options), m_shell(shell) {
    StartUpOptions startUp;
    startUp.documentsDir = options.documents;
    m_core = std::make_unique<ToolCore>(m_loop, m_shell, m_clock, runStartUp(startUp));
    // A command reads only when it is asked to, whatever the window's setting says.
    m_core->link().context().autoReadOverride = false;
    m_interrupts.watchOn(m_loop);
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
    PortChoice choice;
    std::string error;
    if (!resolvePort(m_core->settings(), m_options.port, choice, error)) {
        m_shell.messageBox(error, {}, MessageButtons::Ok, MessageIcon::Error);
        return false;
    }
    // For this run only: init.ini keeps the window's choice.
    m_core->link().usePortForSession(choice.number, choice.node);
    if (!isNodePresent(choice.node)) {
        m_shell.messageBox("No device at " + choice.node + " (COM" + std::to_string(choice.number) +
                               "). Is it plugged in? See `ostrel-cli doctor`.",
                           {}, MessageButtons::Ok, MessageIcon::Error);
        return false;
    }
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
    if (InterruptWatch::received()) {
        cancelForSignal();
        return false;
    }
    const bool ended = m_loop.runUntil([&] { return InterruptWatch::received() != 0 || done(); },
                                       m_options.timeoutSeconds * 1000);
    if (InterruptWatch::received()) {
        cancelForSignal();
        return false;
    }
    if (ended) return true;
    m_shell.messageBox("Timed out waiting for " + what, {}, MessageButtons::Ok, MessageIcon::Error);
    return false;
}

void DeviceSession::cancelForSignal() {
    if (m_cancelled) return;
    m_cancelled = true;
    const LinkState& s = m_core->link().state();
    const int code = s.job();
    FirmwareUpgrader& firmware = m_core->firmware();
    if (!m_core->link().isPortOpen()) {
        m_shell.setInterruptOutcome("the command was stopped");
    } else if (firmware.running()) {
        // As the firmware window's Cancel: allowed until the device installs the firmware.
        const bool cancellable =
            firmware.progress().isOpen() && firmware.progress().cancelEnabled();
        if (cancellable) firmware.cancel();
        m_shell.setInterruptOutcome(cancellable
                                        ? "the upgrade was stopped and the device was reset"
                                        : "the device is installing the firmware and finishes "
                                          "the upgrade on its own");
    } else if (code == job::kRead || code == job::kWrite) {
        m_core->transfer().progress().cancel();
        m_shell.setInterruptOutcome(code == job::kRead ? "the read was stopped (nothing was "
                                                         "stored) and the device left "
                                                         "configuration mode"
                                                       : "the write was stopped and the device "
                                                         "was reset");
    } else {
        const bool inConfigMode = s.inConfigMode;
        m_core->jobs().abortJob();
        m_shell.setInterruptOutcome(inConfigMode ? "the job was stopped and the device left "
                                                   "configuration mode"
                                                 : "the job was stopped");
    }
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

bool DeviceSession::waitForDeviceBack() {
    const std::string node = m_core->link().nodeToOpen();
    settle([&] { return !isNodePresent(node); }, kNodeGoneMs);
    return waitFor([&] { return isNodePresent(node) && probeNode(node); },
                   "the device to come back after its reset");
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
    if (!m_core->connection().connect()) {
        explainOpenFailure();
        return false;
    }
    // With [SYSTEM] AutoRead the identification goes on into a read.
    const JobResult* result = waitForResult({job::kIdentify, job::kRead}, "the device to answer");
    if (!result || !result->succeeded()) return false;
    return waitFor([&] { return linkFailed() || jobEnded(); },
                   "the device to leave configuration mode") &&
           !linkFailed();
}

// The port's own error (with its step) has been shown; this says in plain words why the node
// could not be opened, when the node shows it.
void DeviceSession::explainOpenFailure() {
    const std::string node = m_core->link().nodeToOpen();
    const UserIdentity user = UserIdentity::current();
    const NodeProblem problem =
        nodeProblem(node, examineNode(node, user, accessOfThisProcess), user);
    if (problem.finding.empty()) return;
    m_shell.messageBox(problem.finding + ": " + problem.todo + ". See `ostrel-cli doctor`.", {},
                       MessageButtons::Ok, MessageIcon::Error);
}

void DeviceSession::finish() {
    if (m_finished || !m_core) return;
    m_finished = true;
    if (m_core->link().isPortOpen()) {
        // No status round may start while the session ends: its login would take the answer to
        // the last "exit" for its own end, and the port would close with the device in
        // configuration mode.
        m_core->link().scheduler().stopTimer(timer::kStatusRounds);
        m_core->jobs().abortJob();
        // The "exit" (and after a stopped write the "reset") may still wait behind the pause the
        // device needs; closing the port would drop them.
        DeviceLink& link = m_core->link();
        settle([&] { return !link.isPortOpen() || !link.sender().hasPending(); }, kFinishMs);
        m_core->connection().disconnect();
    }
    m_core->closeLogs();
}

}  // namespace ostrel::cli
