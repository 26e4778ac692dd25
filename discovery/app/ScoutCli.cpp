/*
 * Runs one device search or one device command from the command line and turns its outcome into
 * text and an exit code. start brings up the core, settles the local address and then either
 * begins a search or sends the command. A search delivers its devices through handlers that
 * collect rows, and its end prints them as a table or as JSON. Every path ends in finish, which
 * stores the exit code, sets the flag the loop waits for and shuts the core down. runScoutCommand
 * builds these objects and drives the loop.
 */
#include "ScoutCli.h"

#include "ScoutShell.h"
#include "core/TerminalText.h"

#include "core/Ipv4Text.h"
#include "discovery/protocol/DeviceTypes.h"
#include "discovery/protocol/MacAddressText.h"
#include "discovery/protocol/ScoutLogFolder.h"
#include "platform/LoopScheduler.h"

#include <cstdio>
#include <iostream>

namespace ostrel::scout {
namespace {

// The time the loop is given beyond the run's own time-out before the command gives up.
constexpr int kLoopMarginMs = 10000;

// The columns of the device table: the window's device list.
constexpr const char* kRowFormat = "%-4d %-15s %-17s %-8s ";
// The widths must equal those of kRowFormat, or the headings drift from their columns. Firmware
// comes last and has no width, since its length varies.
constexpr const char* kHeaderFormat = "%-4s %-15s %-17s %-8s %s";
constexpr const char* kNoDeviceLine = "no device answered";

// Message boxes of the core (a log file that cannot be created) become error lines on stderr.
// The command-line modes have nobody to ask: a question, a password or a file choice is refused
// with a line that says so.
class StderrPrompt final : public Prompt {
public:
    explicit StderrPrompt(std::ostream& err) : m_err(err) {}
    Answer ask(const std::string& text, const std::string& title, MessageButtons buttons,
               MessageIcon) override {
        m_err << kErrorPrefix << title << ": " << text
              << (isQuestion(buttons) ? " Not answered: nobody to ask." : "") << "\n";
        // Answers at once, so the core is not held up waiting for a user.
        return refusingAnswer(buttons);
    }
    std::optional<std::string> askPassword(PasswordPrompt) override {
        m_err << kErrorPrefix << "a password cannot be asked here.\n";
        return std::nullopt;
    }
    std::string chooseOpenFile(const FileChoice& choice) override { return refuseFile(choice); }
    std::string chooseSaveFile(const FileChoice& choice) override { return refuseFile(choice); }

private:
    std::string refuseFile(const FileChoice& choice) {
        m_err << kErrorPrefix << choice.title << ": a file cannot be chosen here.\n";
        return {};
    }
    std::ostream& m_err;
};

DeviceCommand deviceCommandOf(ScoutCommand::Action action) {
    switch (action) {
        case ScoutCommand::Action::Dhcp:
            return DeviceCommand::SwitchToDhcp;
        case ScoutCommand::Action::Cloud:
            return DeviceCommand::ConnectToCloud;
        // start sends List elsewhere, so Reset is what arrives here. A new command action needs
        // its own case both here and in sentWordOf; without one it would go out as a reset.
        default:
            return DeviceCommand::Reset;
    }
}

// The command's word in the line that reports it sent: the option's name.
const char* sentWordOf(ScoutCommand::Action action) {
    switch (action) {
        case ScoutCommand::Action::Dhcp:
            return "DHCP";
        case ScoutCommand::Action::Cloud:
            return "CLOUD";
        default:
            return "RESET";
    }
}

}  // namespace

std::string jsonEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // pass for control characters below 0x20.
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b == 0x7F) {
            // Six characters and the terminating zero need seven bytes.
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04X", b);
            out += esc;
        } else {
            out += c;
        }
    }
    return out;
}

ScoutCli::ScoutCli(ScoutCore& core, std::ostream& out, std::ostream& err)
    : m_core(core), m_out(out), m_err(err) {}

// The handlers set by startList capture this object, while the core lives on after it; clearing
// them keeps the core from calling into a destroyed object.
ScoutCli::~ScoutCli() {
    m_core.discovery().setEntryHandler({});
    m_core.discovery().setRunEndHandler({});
}

void ScoutCli::start(const ScoutCommand& command) {
    m_command = command;
    if (command.allAdapters) m_core.allowAllAdapters();
    m_core.startUp();
    if (!chooseAddress()) return;
    if (command.action == ScoutCommand::Action::List)
        startList();
    else
        sendCommand();
}

// When this returns false it has already reported the reason and called finish, so the caller just
// returns.
bool ScoutCli::chooseAddress() {
    // An address given by the user replaces the one the core chose at startUp, which is why this
    // runs after it.
    if (!m_command.address.empty()) m_core.setLocalAddress(m_command.address);
    const std::string& address = m_core.localAddress();
    if (address.empty()) {
        m_err << kErrorPrefix
              << "no network adapter to work on (none with an address of 10, 172 or 192"
              << (m_core.gatewayFilter() ? " and a gateway); give --address or --all-adapters\n"
                                         : "); give --address\n");
        finish(kExitFailure);
        return false;
    }
    // Applies to an address given with --address as well as to one the core chose.
    if (address == kLoopbackAddress) {
        m_err << kErrorPrefix << "nothing is searched on " << kLoopbackAddress
              << "; give the address of a network adapter with --address\n";
        finish(kExitFailure);
        return false;
    }
    return true;
}

void ScoutCli::startList() {
    Discovery& d = m_core.discovery();
    // Both handlers are in place before refresh starts the search, so neither an early device nor
    // an early end is missed.
    d.setEntryHandler([this](const DeviceEntry& entry, int number) {
        m_rows.push_back({number, entry});
    });
    d.setRunEndHandler([this](bool timedOut) { onRunEnd(timedOut); });
    if (!m_core.refresh()) {
        m_err << kErrorPrefix << "cannot search on " << m_core.localAddress() << ": " << d.failure()
              << "\n";
        finish(kExitFailure);
    }
}

void ScoutCli::onRunEnd(bool timedOut) {
    // Running into the time-out is the normal end of a search, since nobody can tell how many
    // devices will still answer. An end without it means the search broke off, and the rows
    // collected so far are not printed.
    if (!timedOut) {
        m_err << kErrorPrefix << "the search on " << m_core.localAddress()
              << " stopped: " << m_core.discovery().failure() << "\n";
        finish(kExitFailure);
        return;
    }
    if (m_command.json)
        printJson();
    else
        printTable();
    finish(kExitSuccess);
}

void ScoutCli::printTable() const {
    if (m_rows.empty()) {
        m_out << kNoDeviceLine << "\n";
        return;
    }
    char header[160];
    std::snprintf(header, sizeof header, kHeaderFormat, "Nr.", "IP Address", "Mac Address",
                  "Device", "Firmware");
    m_out << header << "\n";
    for (const Row& r : m_rows) {
        char line[160];
        std::snprintf(line, sizeof line, kRowFormat, r.number, ipv4ToText(r.entry.address).c_str(),
                      macWithColons(r.entry.mac).c_str(), deviceTypeName(r.entry.type).c_str());
        // The firmware text is written outside the fixed buffer, so a long one is not cut off. It
        // comes from the device and may hold control characters, hence terminalSafe.
        m_out << line << terminalSafe(m_core.displayText(r.entry.firmware)) << "\n";
    }
}

void ScoutCli::printJson() const {
    m_out << "[";
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const Row& r = m_rows[i];
        // The separator goes before each row, so no comma follows the last one. With no rows the
        // output is "[]".
        m_out << (i ? ",\n " : "\n ") << "{\"number\": " << r.number << ", \"ip\": \""
              << ipv4ToText(r.entry.address) << "\", \"mac\": \"" << macWithColons(r.entry.mac)
              << "\", \"device\": \"" << deviceTypeName(r.entry.type)
              << "\", \"type\": " << r.entry.type << ", \"firmware\": \""
              << jsonEscaped(m_core.displayText(r.entry.firmware)) << "\"}";
    }
    m_out << (m_rows.empty() ? "]\n" : "\n]\n");
}

// Success means the command was sent: no reply from the device is awaited, so the exit code does
// not say that it obeyed.
void ScoutCli::sendCommand() {
    const DeviceCommand command = deviceCommandOf(m_command.action);
    if (!m_core.discovery().sendDeviceCommand(m_command.mac, command)) {
        m_err << kErrorPrefix << "the " << commandName(command) << " command could not be sent on "
              << m_core.localAddress() << ": " << m_core.discovery().failure() << "\n";
        finish(kExitFailure);
        return;
    }
    m_out << "sent " << sentWordOf(m_command.action) << " to " << macWithColons(m_command.mac)
          << " via " << m_core.localAddress() << "\n";
    finish(kExitSuccess);
}

void ScoutCli::finish(int exitCode) {
    // The result is stored before shutDown, so it stands whatever the shutdown triggers. For a
    // sent command or an early error this runs while start is still active.
    m_exitCode = exitCode;
    m_finished = true;
    m_core.shutDown();
}

int runScoutCommand(const ScoutCommand& command, const std::string& workDir) {
    // Order matters here too: cli is declared last and destroyed first, because its destructor
    // still uses the core, which in turn holds the loop and the shell.
    LoopScheduler loop(LoopScheduler::Time::Real);
    StderrPrompt prompt(std::cerr);
    ScoutShell shell(prompt);
    ScoutOptions options;
    options.workDir = workDir;
    options.stateDir = scoutStateFolder();
    options.network.runTimeoutMs = command.timeoutMs;
    ScoutCore core(loop, shell, loop.clock(), std::move(options));
    ScoutCli cli(core, std::cout, std::cerr);
    cli.start(command);
    // A search ends by itself at its time-out, so this limit is reached just when that end is not
    // reported. With a time-out of 3000 ms the loop gives up after 13000 ms.
    if (!loop.runUntil([&] { return cli.finished(); }, command.timeoutMs + kLoopMarginMs)) {
        std::cerr << kErrorPrefix << "the search did not end\n";
        return kExitFailure;
    }
    std::cout.flush();
    return cli.exitCode();
}

}  // namespace ostrel::scout
