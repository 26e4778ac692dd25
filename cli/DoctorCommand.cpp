// doctor: the checks of DoctorChecks on this installation, and on the port of --port.
#include "CliCommands.h"
#include "DoctorChecks.h"
#include "PortChoice.h"

#include "core/StartUp.h"

namespace ostrel::cli {

int runDoctor(const CliOptions& o, CliShell&, std::ostream& out) {
    StartUpOptions options;
    options.documentsDir = o.documents;
    const StartUp startUp = runStartUp(options);
    const DoctorEnvironment environment;
    std::vector<DoctorFinding> findings = runDoctorChecks(startUp, environment);
    if (!o.port.empty()) {
        PortChoice choice;
        std::string error;
        if (resolvePort(startUp.settings, o.port, choice, error))
            addGivenPort(findings, "--port " + o.port, choice.node, environment);
        else
            findings.push_back({"--port " + o.port, Verdict::Action, error,
                                "give a port number, COMn or a device node"});
    }
    return printDoctorReport(findings, o.json, out);
}

}  // namespace ostrel::cli
