#pragma once
// `ostrel-cli doctor`: what a user in the field needs to know before a device job, each finding
// with its verdict and what to do. The checks read, they change nothing (the start-up that
// settles the working directory has run before them, as for every command).
#include "cli/NodeAccess.h"
#include "core/StartUp.h"

#include <ostream>
#include <string>
#include <vector>

namespace ostrel::cli {

enum class Verdict {
    Ok,      // as it should be
    Note,    // worth knowing, nothing to do
    Action,  // something to do before a device job can work
};

struct DoctorFinding {
    std::string check;  // what was looked at: "data.db", "COM5", "init.ini [SERIAL]", ...
    Verdict verdict = Verdict::Ok;
    std::string finding;  // what was found
    std::string todo;     // what to do; empty unless the verdict is Action
};

// Who runs the checks and how the system is asked; the tests put in their own.
struct DoctorEnvironment {
    UserIdentity user = UserIdentity::current();
    AccessProbe access = accessOfThisProcess;
    std::string procRoot = "/proc";
};

// In this order: the version, the working directory, data.db, the credentials file, the port
// settings of init.ini, the serial ports found and then each port that can be used.
std::vector<DoctorFinding> runDoctorChecks(const StartUp& startUp, const DoctorEnvironment& env);

// Whether the user may open the node and whether another program holds it.
DoctorFinding checkPortNode(const std::string& check, const std::string& node,
                            const DoctorEnvironment& env);

// The port of --port: its node checked as the found ones are. A node the scan does not know (a
// simulator's pseudo-terminal, a device of another driver) that can be used is the device's
// port, so the scan's "no device port found" needs no action then.
void addGivenPort(std::vector<DoctorFinding>& findings, const std::string& check,
                  const std::string& node, const DoctorEnvironment& env);

// One line a finding (and a "what to do" line below each that needs action), or one JSON
// object; returns the exit code: 0 when nothing needs action, else 1.
int printDoctorReport(const std::vector<DoctorFinding>& findings, bool json, std::ostream& out);

}  // namespace ostrel::cli
