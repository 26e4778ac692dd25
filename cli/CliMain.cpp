#include "CliCommands.h"
#include "InterruptWatch.h"
#include "core/VersionText.h"

namespace ostrel::cli {
namespace {

int runCommand(const CliOptions& o, CliShell& shell, std::ostream& out) {
    const std::string& c = o.command;
    if (c == "ports") return runPorts(o, shell, out);
    if (c == "identify") return runIdentify(o, shell, out);
    if (c == "read") return runRead(o, shell, out);
    if (c == "write") return runWrite(o, shell);
    if (c == "reset") return runReset(o, shell);
    if (c == "defaults") return runDefaults(o, shell);
    if (c == "upgrade") return runUpgrade(o, shell);
    if (c == "convert") return runConvert(o, shell);
    if (c == "params") return runParams(o, shell, out);
    if (c == "set") return runSet(o, shell, out);
    if (c == "status") return runStatus(o, shell, out);
    if (c == "events") return runEvents(o, shell, out);
    if (c == "doctor") return runDoctor(o, shell, out);
    if (c == "qxf" && !o.arguments.empty() && o.arguments[0] == "decode")
        return runQxfDecode(o, shell, out);
    if (c == "qxf" && !o.arguments.empty() && o.arguments[0] == "encode")
        return runQxfEncode(o, shell);
    return -1;
}

}  // namespace

int runCli(const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
           bool errIsTerminal) {
    CliOptions options;
    std::string error;
    if (!parseArguments(words, options, error)) {
        err << "ostrel-cli: " << error << "\n" << usageLine();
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
        err << "ostrel-cli: unknown command " << options.command << "\n" << usageLine();
        return kExitUsage;
    }
    if (options.arguments.size() > argumentLimit(options.command)) {
        err << "ostrel-cli: " << options.command << " takes no argument "
            << options.arguments[argumentLimit(options.command)] << "\n"
            << usageLine();
        return kExitUsage;
    }
    if (!takePasswordSources(options, error)) {
        err << "ostrel-cli: " << error << "\n";
        return kExitFailure;
    }
    CliShell shell(err, errIsTerminal);
    shell.setShowConsole(options.console);
    shell.setAssumeYes(options.yes);
    const int code = runCommand(options, shell, out);
    if (InterruptWatch::received()) {
        const std::string& outcome = shell.interruptOutcome();
        err << "ostrel-cli: stopped by " << InterruptWatch::signalName() << ": "
            << (outcome.empty() ? "the command was stopped" : outcome) << "\n";
        return InterruptWatch::exitCode();
    }
    if (code >= 0) return code;
    err << helpText(options.command);
    return kExitUsage;
}

}  // namespace ostrel::cli
