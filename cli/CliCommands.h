#pragma once
// The commands of ostrel-cli, one function each, and the dispatch from the command line.
#include "cli/CliArguments.h"
#include "cli/CliShell.h"

#include <ostream>
#include <string>
#include <vector>

namespace ostrel::cli {

// Parses the words (without the program name), runs the command and returns the exit code.
int runCli(const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
           bool errIsTerminal);

// File commands: no device, no database.
int runPorts(const CliOptions& options, CliShell& shell, std::ostream& out);
int runQxfDecode(const CliOptions& options, CliShell& shell, std::ostream& out);
int runQxfEncode(const CliOptions& options, CliShell& shell, std::ostream& out);

// Device commands: the jobs of the tool core on the port of --port (identify, reset, sim,
// status, events and upgrade --relay-firmware also through the relay with --cloud).
int runIdentify(const CliOptions& options, CliShell& shell, std::ostream& out);
int runRead(const CliOptions& options, CliShell& shell, std::ostream& out);
int runWrite(const CliOptions& options, CliShell& shell, std::ostream& out);
int runReset(const CliOptions& options, CliShell& shell, std::ostream& out);
int runDefaults(const CliOptions& options, CliShell& shell, std::ostream& out);
int runUpgrade(const CliOptions& options, CliShell& shell, std::ostream& out);
// sim 1|2: the device's working SIM.
int runSim(const CliOptions& options, CliShell& shell, std::ostream& out);

// convert IN.qxf -o OUT.qxf: a first-generation file as a second-generation one.
int runConvert(const CliOptions& options, CliShell& shell, std::ostream& out);

// doctor: what needs doing before a device job can work (exit 1 when something does).
int runDoctor(const CliOptions& options, CliShell& shell, std::ostream& out);

// Parameter commands: the Expert page's list and its edit rules.
int runParams(const CliOptions& options, CliShell& shell, std::ostream& out);
int runSet(const CliOptions& options, CliShell& shell, std::ostream& out);

// Configuration history: versions of the autosave folder, their comparison and restore.
int runHistory(const CliOptions& options, CliShell& shell, std::ostream& out);
int runDiff(const CliOptions& options, CliShell& shell, std::ostream& out);
int runRestore(const CliOptions& options, CliShell& shell, std::ostream& out);

// Live device: the status record (--watch: every round) and the event list.
int runStatus(const CliOptions& options, CliShell& shell, std::ostream& out);
int runEvents(const CliOptions& options, CliShell& shell, std::ostream& out);

// bundle -o FILE.tar.gz: the support bundle, from the device (--port, --cloud) or the working
// directory.
int runBundle(const CliOptions& options, CliShell& shell, std::ostream& out);

}  // namespace ostrel::cli
