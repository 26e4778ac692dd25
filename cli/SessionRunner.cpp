#include "SessionRunner.h"

#include <limits>

#include "NodeAccess.h"
#include "PortChoice.h"
#include "TerminalInput.h"
#include "cloud/session/CloudJobs.h"
#include "core/StartUp.h"
#include "device/link/PortList.h"
#include "platform/PortHolders.h"
#include "platform/Scheduler.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace ostrel::cli {
namespace {

// After the last job the device still gets its "exit" and the port is closed cleanly.
constexpr int kFinishMs = 500;
// A device that resets leaves the bus within this time.
constexpr int kNodeGoneMs = 2000;
// How often a device node is looked at while the program waits for it to come or go.
constexpr int kNodePollMs = 5;
// A device that a command before this one has reset is back on the bus within this time.
constexpr int kRestartGraceMs = 5000;
// The relay has the last command before the socket closes.
constexpr int kRelayTakesCommandMs = 300;
// The end of the line of a refused device password.
constexpr const char* kPasswordHint =
    "Give the device's password with --password-file FILE, --password - (one line of standard "
    "input) or OSTREL_PASSWORD.";

}  // namespace

SessionRunner::SessionRunner(const CliOptions& options, CliShell& shell)
    : m_options(options), m_shell(shell), m_cloudView(shell) {
    StartUpOptions startUp;
    startUp.documentsDir = options.documents;
    m_core = std::make_unique<ToolCore>(m_loop, m_shell, m_clock, runStartUp(startUp));
    // A command reads only when it is asked to, whatever the window's setting says.
    session().setReadAfterConnecting(false);
    // A command ends with the reset it asked for; after a firmware install the device is
    // connected again whatever its generation, so that the new firmware is checked.
    ReconnectPolicy policy;
    policy.afterReset = false;
    policy.afterFirmwareEveryGeneration = true;
    policy.restartTimeoutMs = options.timeoutSeconds * 1000;
    m_core->session().setReconnectPolicy(policy);
    m_interrupts.watchOn(m_loop);
}

SessionRunner::~SessionRunner() {
    finish();
}

bool SessionRunner::prepare() {
    m_core->openLogs();
    if (!m_core->openDatabase()) {
        m_shell.messageBox("The parameter database cannot be opened: " + m_core->paths().dataDb, {},
                           MessageButtons::Ok, MessageIcon::Error);
        return false;
    }
    if (throughRelay()) {
        chooseRelay();
        return takePassword();
    }
    return choosePort() && takePassword();
}

// The relay as the window chooses it (the credentials' custom relay, else the built-in one),
// with --relay's host and port for this run. The code and the address were checked with the
// command line.
void SessionRunner::chooseRelay() {
    Session& s = session();
    s.setDeviceCode(m_options.cloud);
    if (!m_options.relay.empty()) s.setRelayOverride(parseRelayOverride(m_options.relay));
    s.setCloudView(&m_cloudView);
}

bool SessionRunner::choosePort() {
    PortChoice choice;
    std::string error;
    if (!resolvePort(m_core->settings(), m_options.port, choice, error)) {
        m_shell.messageBox(error, {}, MessageButtons::Ok, MessageIcon::Error);
        return false;
    }
    // For this run only: init.ini keeps the window's choice.
    session().useUsbPort(choice.number, choice.node);
    // A device reset by the command before this one may still be restarting.
    if (!isNodePresent(choice.node))
        m_loop.runUntil([&] { return isNodePresent(choice.node); }, kRestartGraceMs, kNodePollMs);
    if (!isNodePresent(choice.node)) {
        m_shell.messageBox("No device at " + choice.node + " (COM" + std::to_string(choice.number) +
                               "). Is it plugged in? See `ostrel-cli doctor`.",
                           {}, MessageButtons::Ok, MessageIcon::Error);
        return false;
    }
    return true;
}

bool SessionRunner::takePassword() {
    if (!m_options.password) return true;  // the stored device password
    std::optional<std::string> password = *m_options.password;
    if (*password == "-") password = readStandardInputLine("Device password: ");
    if (!password) {
        m_shell.messageBox(
            "--password -: standard input ended before a password line; give the password as "
            "the first line of standard input",
            {}, MessageButtons::Ok, MessageIcon::Error);
        return false;
    }
    session().setDevicePassword(*password);
    return true;
}

bool SessionRunner::waitFor(const std::function<bool()>& done, const std::string& what) {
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
    m_shell.messageBox("Timed out waiting for " + what + " after " +
                           std::to_string(m_options.timeoutSeconds) +
                           " s; check that the device is connected and answers, or give it "
                           "longer with --timeout SECONDS",
                       {}, MessageButtons::Ok, MessageIcon::Error);
    return false;
}

bool SessionRunner::waitForAnswers(const std::function<bool()>& done,
                                   const std::function<bool()>& awaiting, const std::string& what) {
    for (;;) {
        m_loop.runUntil([&] { return InterruptWatch::received() != 0 || done() || awaiting(); },
                        std::numeric_limits<int>::max());
        if (InterruptWatch::received() || done()) break;
        // An answer is awaited: it has the time-out, and the wait goes on once it came.
        if (!waitFor([&] { return done() || !awaiting(); }, what)) return false;
        if (done()) return true;
    }
    if (InterruptWatch::received()) {
        cancelForSignal();
        return false;
    }
    return true;
}

namespace {

const char* interruptText(CancelOutcome outcome) {
    switch (outcome) {
        case CancelOutcome::NothingOpen:
            return "the command was stopped";
        case CancelOutcome::UpgradeStopped:
            return "the upgrade was stopped and the device was reset";
        case CancelOutcome::UpgradeInstalling:
            return "the device is installing the firmware and finishes the upgrade on its own";
        case CancelOutcome::ReadStopped:
            return "the read was stopped (nothing was stored) and the device left configuration "
                   "mode";
        case CancelOutcome::WriteStopped:
            return "the write was stopped and the device was reset";
        case CancelOutcome::JobStopped:
            return "the job was stopped";
        case CancelOutcome::JobStoppedConfigLeft:
            return "the job was stopped and the device left configuration mode";
    }
    return "the command was stopped";
}

}  // namespace

void SessionRunner::cancelForSignal() {
    if (m_cancelled) return;
    m_cancelled = true;
    m_shell.setInterruptOutcome(interruptText(session().cancel()));
}

void SessionRunner::settle(const std::function<bool()>& done, int ms) {
    m_loop.runUntil(done, ms);
}

// A copy: the session's list of results grows (and moves) while the command waits on.
std::optional<JobResult> SessionRunner::waitForResult(std::initializer_list<int> jobs,
                                                      const std::string& what) {
    const Session& s = session();
    const JobResult* result = nullptr;
    const bool ended = waitFor(
        [&] {
            result = s.resultOf(jobs);
            return result != nullptr || s.linkFailed();
        },
        what);
    if (!ended) return std::nullopt;
    if (!result) {
        m_shell.messageBox("The device went away", {}, MessageButtons::Ok, MessageIcon::Error);
        return std::nullopt;
    }
    if (!result->succeeded()) reportFailure(*result);
    return *result;
}

void SessionRunner::reportFailure(const JobResult& result) {
    if (m_shell.sawError()) return;  // the job's own error line said it
    std::string text = result.detail.empty() ? result.text : result.text + ": " + result.detail;
    if (m_shell.sawEvent(StatusEvent::WrongDevicePassword))
        text += " " + std::string(kPasswordHint);
    m_shell.messageBox(text, {}, MessageButtons::Ok, MessageIcon::Error);
}

void SessionRunner::waitForDeviceGone() {
    const std::string node = session().usbNode();
    m_loop.runUntil([&] { return !isNodePresent(node); }, kNodeGoneMs, kNodePollMs);
}

bool SessionRunner::connectAndIdentify() {
    m_shell.clearError();
    session().clearResults();
    if (throughRelay()) return connectThroughRelay();
    if (!session().connect()) {
        explainOpenFailure();
        return false;
    }
    // With [SYSTEM] AutoRead the identification goes on into a read.
    const std::optional<JobResult> result =
        waitForResult({job::kIdentify, job::kRead}, "the device to answer");
    if (!result || !result->succeeded()) return false;
    const Session& s = session();
    return waitFor([&] { return s.linkFailed() || s.jobEnded(); },
                   "the device to leave configuration mode") &&
           !s.linkFailed();
}

// The relay connect ends with the login's result; the identity replies follow it.
bool SessionRunner::connectThroughRelay() {
    const Session& s = session();
    session().connectCloud();  // what did not start has its result too
    const std::optional<JobResult> result =
        waitForResult({cloud_job::kConnect}, "the cloud server and the device to answer");
    if (!result || !result->succeeded()) return false;
    return waitFor([&] { return s.cloudIdentified() || s.linkFailed(); },
                   "the device's identity through the cloud server") &&
           !s.linkFailed();
}

void SessionRunner::letRelayTakeCommand() {
    const Session& s = session();
    settle([&] { return !s.cloudConnected(); }, kRelayTakesCommandMs);
}

// The port's own error (with its step) has been shown; this says in plain words why the node
// could not be opened, when the node shows it.
void SessionRunner::explainOpenFailure() {
    const std::string node = session().usbNode();
    if (isPresentButNoTerminal(node)) {
        m_shell.messageBox(node + " is not a serial port (" + std::strerror(ENOTTY) +
                               "): give the device's port with --port; `ostrel-cli ports` lists "
                               "them",
                           {}, MessageButtons::Ok, MessageIcon::Error);
        return;
    }
    const UserIdentity user = UserIdentity::current();
    const NodeProblem problem =
        nodeProblem(node, examineNode(node, user, accessOfThisProcess), user);
    if (problem.finding.empty()) return;
    m_shell.messageBox(problem.finding + ": " + problem.todo + ". See `ostrel-cli doctor`.", {},
                       MessageButtons::Ok, MessageIcon::Error);
}

void SessionRunner::finish() {
    if (m_finished || !m_core) return;
    m_finished = true;
    Session& s = session();
    if (s.isConnected()) {
        s.beginClose();
        // The "exit" (and after a stopped write the "reset") may still wait behind the pause the
        // device needs; closing the port would drop them.
        settle([&] { return s.readyToClose(); }, kFinishMs);
        s.disconnect();
    }
    m_core->closeLogs();
}

}  // namespace ostrel::cli
