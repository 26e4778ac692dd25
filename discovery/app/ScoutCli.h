#pragma once
// linkSCOUT without its window: one discovery run printed as a table or as JSON, or one
// command sent. Runs on the core's scheduler; the caller runs the loop until finished().
#include "ScoutCommandLine.h"
#include "discovery/protocol/ScoutCore.h"

#include <ostream>
#include <string>
#include <vector>

namespace ostrel::scout {

class ScoutCli {
public:
    ScoutCli(ScoutCore& core, std::ostream& out, std::ostream& err);
    ~ScoutCli();
    ScoutCli(const ScoutCli&) = delete;
    ScoutCli& operator=(const ScoutCli&) = delete;

    // Starts the core and the command (List, Reset, Dhcp or Cloud).
    void start(const ScoutCommand& command);
    bool finished() const { return m_finished; }
    int exitCode() const { return m_exitCode; }

private:
    struct Row {
        int number;
        DeviceEntry entry;
    };

    bool chooseAddress();
    void startList();
    void sendCommand();
    void onRunEnd(bool timedOut);
    void printTable() const;
    void printJson() const;
    void finish(int exitCode);

    ScoutCore& m_core;
    std::ostream& m_out;
    std::ostream& m_err;
    ScoutCommand m_command;
    std::vector<Row> m_rows;
    bool m_finished = false;
    int m_exitCode = kExitSuccess;
};

// Escapes a UTF-8 text as the inside of a JSON string.
std::string jsonEscaped(const std::string& text);

// The program's command-line mode: the core on init.ini in workDir, a real-time loop, the
// command run to its end. Returns the exit code.
int runScoutCommand(const ScoutCommand& command, const std::string& workDir);

}  // namespace ostrel::scout
