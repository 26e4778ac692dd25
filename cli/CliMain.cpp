#include "CliCommands.h"
#include "CloudOptions.h"
#include "FleetCommand.h"
#include "InterruptWatch.h"
#include "JsonText.h"
#include "core/VersionText.h"

#include <streambuf>

namespace ostrel::cli {
namespace {

// Standard output as the commands see it: everything goes through to the real one, and
// whether anything was written is known afterwards (an empty --json output gets its outcome
// object).
class WatchedOutput : public std::streambuf {
public:
    explicit WatchedOutput(std::ostream& target) : m_target(*target.rdbuf()) {}
    bool written() const { return m_written; }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        m_written = true;
        return m_target.sputc(traits_type::to_char_type(c));
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (n > 0) m_written = true;
        return m_target.sputn(s, n);
    }
    int sync() override { return m_target.pubsync(); }

private:
    std::streambuf& m_target;
    bool m_written = false;
};

Verbosity verbosityOf(const CliOptions& o) {
    if (o.quiet) return Verbosity::Quiet;
    return o.verbose ? Verbosity::Verbose : Verbosity::Normal;
}

// --json never ends with an empty output: the outcome object of a command that printed none.
void printOutcomeObject(int code, const CliShell& shell, std::ostream& out) {
    JsonObject outcome;
    outcome.add("ok", code == kExitSuccess);
    if (code != kExitSuccess)
        outcome.add("error", shell.lastError().empty() ? "the command failed" : shell.lastError());
    out << outcome.text() << "\n" << std::flush;
}

int runCommand(const CliOptions& o, CliShell& shell, std::ostream& out) {
    const std::string& c = o.command;
    if (c == "ports") return runPorts(o, shell, out);
    if (c == "identify") return runIdentify(o, shell, out);
    if (c == "read") return runRead(o, shell, out);
    if (c == "write") return runWrite(o, shell, out);
    if (c == "reset") return runReset(o, shell, out);
    if (c == "defaults") return runDefaults(o, shell, out);
    if (c == "upgrade") return runUpgrade(o, shell, out);
    if (c == "convert") return runConvert(o, shell, out);
    if (c == "params") return runParams(o, shell, out);
    if (c == "set") return runSet(o, shell, out);
    if (c == "status") return runStatus(o, shell, out);
    if (c == "events") return runEvents(o, shell, out);
    if (c == "doctor") return runDoctor(o, shell, out);
    if (c == "sim") return runSim(o, shell, out);
    if (c == "fleet") return runFleet(o, shell, out);
    if (c == "bundle") return runBundle(o, shell, out);
    if (c == "history") return runHistory(o, shell, out);
    if (c == "diff") return runDiff(o, shell, out);
    if (c == "restore") return runRestore(o, shell, out);
    if (c == "qxf" && !o.arguments.empty() && o.arguments[0] == "decode")
        return runQxfDecode(o, shell, out);
    if (c == "qxf" && !o.arguments.empty() && o.arguments[0] == "encode")
        return runQxfEncode(o, shell, out);
    return -1;
}

}  // namespace

int runCli(const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
           bool errIsTerminal) {
    CliOptions options;
    std::string error;
    if (!parseArguments(words, options, error)) {
        err << "error: " << error << "\n" << usageLine();
        return kExitUsage;
    }
    if (options.version) {
        out << "ostrel-cli " << kVersionText << "\n";
        return kExitSuccess;
    }
    if (options.command == "help") {
        out << helpText(options.arguments.empty() ? std::string() : options.arguments[0]);
        return kExitSuccess;
    }
    if (options.help || options.command.empty()) {
        (options.help ? out : err) << helpText(options.command);
        return options.help ? kExitSuccess : kExitUsage;
    }
    if (!isKnownCommand(options.command)) {
        err << "error: unknown command " << options.command << "\n" << usageLine();
        return kExitUsage;
    }
    if (options.arguments.size() > argumentLimit(options.command)) {
        err << "error: " << options.command << " takes no argument "
            << options.arguments[argumentLimit(options.command)] << "\n"
            << usageLine();
        return kExitUsage;
    }
    if (!checkCloudOptions(options, error)) {
        err << "error: " << error << "\n" << usageLine();
        return kExitUsage;
    }
    CliShell shell(err, errIsTerminal && !options.quiet);
    shell.setVerbosity(verbosityOf(options));
    shell.setShowConsole(options.console, !errIsTerminal);
    shell.setAssumeYes(options.yes);
    if (!takePasswordSources(options, error)) {
        shell.setBottomStatus(status_colour::kError, error);
        if (options.json) printOutcomeObject(kExitFailure, shell, out);
        return kExitFailure;
    }
    WatchedOutput watched(out);
    std::ostream commandOut(&watched);
    int code = runCommand(options, shell, commandOut);
    commandOut.flush();
    if (InterruptWatch::received()) {
        const std::string& outcome = shell.interruptOutcome();
        shell.setBottomStatus(status_colour::kError,
                              std::string("stopped by ") + InterruptWatch::signalName() + ": " +
                                  (outcome.empty() ? "the command was stopped" : outcome));
        code = InterruptWatch::exitCode();
    } else if (code < 0) {
        err << helpText(options.command);
        return kExitUsage;
    }
    if (options.json && !watched.written() && code != kExitUsage)
        printOutcomeObject(code, shell, out);
    return code;
}

}  // namespace ostrel::cli
