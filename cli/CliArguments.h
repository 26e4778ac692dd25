#pragma once
// The command line of ostrel-cli: global options may stand before or after the command; an
// option's value follows it as the next word or after "=".
#include <optional>
#include <string>
#include <vector>

namespace ostrel::cli {

// Exit codes.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct CliOptions {
    std::string command;  // ports, identify, read, write, reset, defaults, qxf, params, set, help,
                          // upgrade, convert, doctor, status, events, sim, history, diff,
                          // restore
    std::vector<std::string> arguments;   // the words after the command
    std::string port;                     // --port: a number, "COM<n>" or a device node
    std::optional<std::string> password;  // --password, --password-file, OSTREL_PASSWORD ("-" asks)
    std::optional<std::string> filePassword;  // --file-password, OSTREL_FILE_PASSWORD
    std::string passwordFile;                 // --password-file: first line is the device password
    std::string output;                       // -o / --output
    std::string plain;                        // --plain
    std::string documents;             // --documents: the documents folder (work dir DIR/OSTREL)
    int timeoutSeconds = 60;           // --timeout
    bool yes = false;                  // --yes
    bool console = false;              // --console
    bool help = false;                 // --help
    bool version = false;              // --version
    bool remember = false;             // ports --remember: store --port as the chosen port
    bool json = false;                 // --json: every command prints its result as JSON
    std::string group;                 // --group: a group title of the parameter list
    std::vector<std::string> differs;  // --differs (repeatable): device, default, file
    bool expansion = false;            // --expansion: also the expansion-module rows
    bool watch = false;                // status --watch, events --watch: until interrupted
    bool quiet = false;                // --quiet / -q: only errors
    bool verbose = false;              // --verbose / -v: every status line of the job
    std::string cloud;                 // --cloud CODE: the device through the cloud relay
    std::string relay;                 // --relay HOST:PORT: the relay's host and port, this run
    bool relayFirmware = false;        // upgrade --relay-firmware: the relay's newest firmware
    int jobs = 16;                     // fleet --jobs: sessions at once
    std::string shard;                 // fleet --shard K/N
    std::string out;                   // fleet --out DIR: where backups go
    std::string passwordsFile;         // fleet --passwords FILE: "CODE PASSWORD" lines
    bool force = false;                // restore --force: a version of another device
};

// False with a message for an unknown option, a missing value or a bad number. Short flags may
// be bundled ("-yh"); "--" ends the options.
bool parseArguments(const std::vector<std::string>& words, CliOptions& options, std::string& error);
// The passwords of the environment (OSTREL_PASSWORD, OSTREL_FILE_PASSWORD) and of
// --password-file, where the command line gave none. False with a message when the file
// cannot be read.
bool takePasswordSources(CliOptions& options, std::string& error);
// The most arguments after the command word that the command takes.
std::size_t argumentLimit(const std::string& command);
// One usage line for a wrong command line.
std::string usageLine();

// The help text of a command ("" for the program's own).
std::string helpText(const std::string& command);
bool isKnownCommand(const std::string& command);

}  // namespace ostrel::cli
