/*
 * Turns the words of the command line into a CliOptions and supplies the texts and limits that go
 * with each command. parseArguments splits the words and sends each option to setValue or setFlag,
 * with takesValue deciding which. takePasswordSources must run after it, as it fills only the
 * passwords that the options left unset. Parsing does not judge the command: isKnownCommand and
 * argumentLimit answer those questions separately. Functions that can fail return false and put
 * one sentence in error, by which time the options may be partly filled.
 */
#include "CliArguments.h"
#include "FleetCommand.h"
#include "PathProblems.h"
#include "TerminalInput.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <fstream>

namespace ostrel::cli {
namespace {

// The message in setValue spells this limit out as 3600, so the two must be changed together.
constexpr int kMaxTimeoutSeconds = 3600;

// The sizes of these three lists are written by hand. A size larger than its list would leave null
// pointers at the end, which isKnownCommand would then compare with a string; a size too small
// does not compile.
constexpr std::array<const char*, 14> kCommands = {
    "ports",  "identify", "read", "write",   "reset",   "defaults", "qxf",
    "params", "set",      "help", "upgrade", "convert", "doctor",   "fleet"};
constexpr std::array<const char*, 4> kLiveCommands = {"status", "events", "sim", "bundle"};
constexpr std::array<const char*, 3> kHistoryCommands = {"history", "diff", "restore"};

// Decides whether an option consumes a value, and so whether the word after it belongs to it. Each
// name here needs a branch in setValue, because setValue accepts a name it does not know and the
// value would be lost without a message.
bool takesValue(const std::string& name) {
    return name == "--port" || name == "--password" || name == "--file-password" || name == "-o" ||
           name == "--output" || name == "--plain" || name == "--documents" ||
           name == "--timeout" || name == "--password-file" || name == "--group" ||
           name == "--differs" || name == "--cloud" || name == "--relay" || name == "--jobs" ||
           name == "--shard" || name == "--out" || name == "--passwords";
}

// Stores one value under its option. When an option is repeated the last value wins, except for
// --differs, which collects them all. Apart from --jobs and --timeout the texts are stored
// unchecked, even when empty, so whoever uses them has to judge them.
bool setValue(const std::string& name, const std::string& value, CliOptions& o,
              std::string& error) {
    if (name == "--port")
        o.port = value;
    else if (name == "--password")
        o.password = value;
    else if (name == "--file-password")
        o.filePassword = value;
    else if (name == "-o" || name == "--output")
        o.output = value;
    else if (name == "--plain")
        o.plain = value;
    else if (name == "--documents")
        o.documents = value;
    else if (name == "--password-file")
        o.passwordFile = value;
    else if (name == "--group")
        o.group = value;
    else if (name == "--differs")
        o.differs.push_back(value);
    else if (name == "--cloud")
        o.cloud = value;
    else if (name == "--relay")
        o.relay = value;
    else if (name == "--shard")
        o.shard = value;
    else if (name == "--out")
        o.out = value;
    else if (name == "--passwords")
        o.passwordsFile = value;
    else if (name == "--jobs")
        return parseFleetJobs(value, o.jobs, error);
    else if (name == "--timeout") {
        int seconds = 0;
        // from_chars takes no leading blank or plus sign and stops at the first character that is
        // not part of the number. The end must therefore be compared with the end of the text:
        // "60" passes, while "60s" stops at the s and is refused. An empty text and a number too
        // large for int are reported through ec.
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        if (ec != std::errc() || end != value.data() + value.size() || seconds < 1 ||
            seconds > kMaxTimeoutSeconds) {
            error = "--timeout needs a number of seconds from 1 to 3600";
            return false;
        }
        // Stored only after every test has passed, so a refused value leaves the earlier timeout
        // in place.
        o.timeoutSeconds = seconds;
    }
    return true;
}

// Sets the switch for one flag and returns false when the name is none of them, which
// parseArguments reports as an unknown option. Flags are only ever switched on, so repeating one
// changes nothing and no later word can take it back.
bool setFlag(const std::string& name, CliOptions& o) {
    if (name == "--yes" || name == "-y")
        o.yes = true;
    else if (name == "--console")
        o.console = true;
    else if (name == "--help" || name == "-h")
        o.help = true;
    else if (name == "--version")
        o.version = true;
    else if (name == "--remember")
        o.remember = true;
    else if (name == "--json")
        o.json = true;
    else if (name == "--expansion")
        o.expansion = true;
    else if (name == "--watch")
        o.watch = true;
    else if (name == "--quiet" || name == "-q")
        o.quiet = true;
    else if (name == "--verbose" || name == "-v")
        o.verbose = true;
    else if (name == "--relay-firmware")
        o.relayFirmware = true;
    else if (name == "--force")
        o.force = true;
    else
        return false;
    return true;
}

// The pieces join into one string with nothing between them, so each line has to carry its own \n.
// Commands and options are listed by hand, apart from the tables above, so a new one must be added
// here as well.
const char* const kProgramHelp =
    "Usage: ostrel-cli [OPTIONS] COMMAND [ARGUMENTS]\n"
    "\n"
    "Configures an OSTREL device over USB or through the cloud relay without a window, with\n"
    "the jobs of OSTREL Tool.\n"
    "\n"
    "Commands:\n"
    "  ports [--remember]            list the USB serial ports of devices; with --remember and\n"
    "                                --port, store that port as the chosen one\n"
    "  identify                      connect and show the device's identification\n"
    "  read [-o FILE.qxf] [--plain FILE.ini]\n"
    "                                read the device's configuration (it is autosaved too)\n"
    "  write FILE.qxf                load a configuration file, write what differs, then read\n"
    "                                the device back and check every written value\n"
    "  reset                         reset the device\n"
    "  defaults                      set the device's parameters to their defaults\n"
    "  upgrade FILE.xtf [--yes]      upgrade the device's firmware\n"
    "  upgrade --relay-firmware --cloud CODE\n"
    "                                let the cloud relay upgrade the device with its newest\n"
    "                                firmware\n"
    "  convert IN.qxf -o OUT.qxf     convert a first-generation configuration file\n"
    "  qxf decode FILE.qxf           print a configuration file's plain text\n"
    "  qxf encode FILE.ini -o FILE.qxf\n"
    "                                encipher a plain text into a configuration file\n"
    "  params FILE.qxf | --port PORT [--group TITLE] [--differs device|default|file]\n"
    "         [--expansion] [--json] list the parameters of a file or of the device\n"
    "  set FILE.qxf ID=VALUE... [-o OUT.qxf]\n"
    "                                edit parameters of a configuration file\n"
    "  status [--json] [--watch]     the device's live status (--watch: every round)\n"
    "  events [--json] [--watch]     the device's event list (--watch: new events too)\n"
    "  sim 1|2                       switch the device to SIM 1 or SIM 2\n"
    "  bundle -o FILE.tar.gz [--port PORT | --cloud CODE]\n"
    "                                write a support bundle (identification, status, events,\n"
    "                                configuration differences, logs, settings; no secrets)\n"
    "  doctor [--port PORT] [--json] check the ports, their permissions, init.ini, data.db,\n"
    "                                the working directory and the credentials file\n"
    "  fleet FILE identify|status|backup|check [--jobs N] [--shard K/N] [--out DIR]\n"
    "        [--passwords FILE]      the job on every device code of FILE through the cloud\n"
    "                                relay, N sessions at once (docs/fleet.md)\n"
    "  history [DEVICE-ID] [--json]  the versions of a device's configuration (every autosave),\n"
    "                                or the devices that have versions\n"
    "  diff A B [--json]             compare two configurations: versions (DEVICE-ID@N,\n"
    "                                DEVICE-ID@latest), .qxf files or \"device\" (--port);\n"
    "                                exit 0 equal, 1 different, 2 trouble\n"
    "  restore VERSION --port PORT --yes [--force]\n"
    "                                write a version (or a .qxf file) back to its device\n"
    "\n"
    "Options:\n"
    "  --port N|COMn|NODE            the device's port by number or device node\n"
    "  --cloud CODE                  the device through the cloud relay, by its device code\n"
    "                                (the device ID without \"QX-\": 8 hexadecimal digits);\n"
    "                                for identify, read, write, status, events, reset, sim,\n"
    "                                bundle and upgrade --relay-firmware\n"
    "  --relay HOST:PORT             with --cloud: the relay's host and port for this run; the\n"
    "                                relay's key and mode stay those of the chosen relay (the\n"
    "                                credentials' custom relay, else the built-in one)\n"
    "  --password TEXT               the device password (\"-\": one line of standard input);\n"
    "                                default: the stored one.\n"
    "                                A password on the command line is visible in the process\n"
    "                                list: prefer --password-file FILE or OSTREL_PASSWORD\n"
    "  --password-file FILE          the device password on the first line of FILE (\"-\":\n"
    "                                standard input)\n"
    "  --file-password TEXT          the password of a configuration file (asked when needed)\n"
    "  --yes, -y                     answer every confirmation question with yes\n"
    "  --timeout SECONDS             longest wait for each step (default 60)\n"
    "  --documents DIR               documents folder; the working directory is DIR/OSTREL\n"
    "  --console                     show the device's console traffic (control bytes as \\xNN\n"
    "                                when standard error is no terminal)\n"
    "  --quiet, -q                   show only errors\n"
    "  --verbose, -v                 show every status line of the job\n"
    "  --help, -h                    this text, or a command's with COMMAND --help\n"
    "  --version                     the version of ostrel-cli\n"
    "  --json                        print the result as one JSON object a line on standard\n"
    "                                output (docs/cli-json.md)\n"
    "\n"
    "Environment: OSTREL_PASSWORD (the device password), OSTREL_FILE_PASSWORD (the password of\n"
    "a configuration file); the command line wins over both.\n"
    "\n"
    "Messages go to standard error: by default the outcome, files written and progress; every\n"
    "failure as one line starting with \"error: \". The exit code is 0 on success, 1 on\n"
    "failure and 2 for a wrong command line.\n";

}  // namespace

// Settles both passwords after parsing. For the device password the order is the --password
// option, then the password file, then the environment. What counts is whether the optional is
// set, not whether it holds text: an empty password given on the command line or in the file still
// keeps the environment out.
bool takePasswordSources(CliOptions& o, std::string& error) {
    // Standard input is read only when no password was given by option, so a run with both
    // --password and --password-file - leaves it untouched.
    if (o.passwordFile == "-" && !o.password) {
        o.password = readStandardInputLine("Device password: ");
        // No value means that the input ended before a line came. This is an error rather than a
        // reason to try the environment, because the user named standard input as the source.
        if (!o.password) {
            error =
                "--password-file -: standard input ended before a password line; give the "
                "password as the first line of standard input";
            return false;
        }
    } else if (!o.passwordFile.empty() && !o.password) {
        std::ifstream in(o.passwordFile);
        std::string line;
        // Covers a file that does not open as well as an empty one, from which getline gets
        // nothing. A last line without a line end is still read, and a file that starts with an
        // empty line gives an empty password.
        if (!in || !std::getline(in, line)) {
            error = "cannot read the password file " + o.passwordFile + ": " +
                    whyUnreadable(o.passwordFile) + "; give a file whose first line is the " +
                    "device password";
            return false;
        }
        // A file with Windows line ends leaves a carriage return on the line, which would
        // otherwise become part of the password. Blanks are kept, since they may belong to it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        o.password = line;
    }
    if (!o.password) {
        // A variable that is set but empty counts as not set, so the password stays without a
        // value here.
        if (const char* env = std::getenv("OSTREL_PASSWORD"); env && *env) o.password = env;
    }
    // The file password has no file option of its own: it comes from --file-password or from this
    // variable, and --password-file does not touch it.
    if (!o.filePassword) {
        if (const char* env = std::getenv("OSTREL_FILE_PASSWORD"); env && *env)
            o.filePassword = env;
    }
    return true;
}

// Gives the largest number of arguments after the command word; whether enough were given is not
// decided here. A new command that takes arguments needs a line here, otherwise it falls through
// to 0.
std::size_t argumentLimit(const std::string& command) {
    if (command == "write" || command == "upgrade" || command == "convert" || command == "params" ||
        command == "sim")
        return 1;
    // The cast of -1 gives the largest size_t, which no list of arguments can exceed, so it means
    // no limit.
    if (command == "set") return static_cast<std::size_t>(-1);  // the file and its edits
    if (command == "history" || command == "restore") return 1;
    if (command == "diff") return 2;
    // For qxf the two are the action and its file, as in "qxf decode FILE.qxf"; for fleet they are
    // the list of codes and the job.
    if (command == "qxf" || command == "help" || command == "fleet") return 2;
    return 0;
}

// The short text for when the full help would be too much; it ends with a line end of its own, so
// it can be printed as it is.
std::string usageLine() {
    return "Usage: ostrel-cli [OPTIONS] COMMAND [ARGUMENTS]\nTry 'ostrel-cli --help'\n";
}

// Looks through all three lists. The comparison is by text, because the right-hand side is a
// std::string, and it is exact: case counts and abbreviations are not known.
bool isKnownCommand(const std::string& command) {
    return std::find(kCommands.begin(), kCommands.end(), command) != kCommands.end() ||
           std::find(kLiveCommands.begin(), kLiveCommands.end(), command) != kLiveCommands.end() ||
           std::find(kHistoryCommands.begin(), kHistoryCommands.end(), command) !=
               kHistoryCommands.end();
}

// Walks the words once, from left to right, without the program's name among them. Options may
// stand before, between or after the other words. For example "-y set a.qxf 5=1 -- -x" gives the
// command set, the arguments a.qxf, 5=1 and -x, and the flag yes.
bool parseArguments(const std::vector<std::string>& words, CliOptions& o, std::string& error) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // The first "--" is dropped and makes every later word a plain one, which is how an
        // argument that starts with a dash can be given. A second "--" is then an argument itself.
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        // A single "-" is shorter than two characters and so is a plain word, not an option. The
        // first plain word becomes the command, the others its arguments in the order given.
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            if (o.command.empty())
                o.command = word;
            else
                o.arguments.push_back(word);
            continue;
        }
        // Bundled short flags: "-yh" is "-y -h".
        if (word[1] != '-' && word.size() > 2 && word.find('=') == std::string::npos) {
            for (std::size_t k = 1; k < word.size(); ++k) {
                const std::string flag = std::string("-") + word[k];
                // A short option with a value cannot be bundled or have its value attached: "-yo"
                // and "-oOUT.qxf" are both refused, while "-o OUT.qxf" and "-o=OUT.qxf" work. The
                // message names the whole word, and flags ahead of the bad letter have already
                // been set.
                if (takesValue(flag) || !setFlag(flag, o)) {
                    error = "unknown option " + word;
                    return false;
                }
            }
            continue;
        }
        const std::size_t equals = word.find('=');
        // Without an equals sign the position is npos and substr returns the whole word, so both
        // spellings share the code below.
        const std::string name = word.substr(0, equals);
        if (takesValue(name)) {
            std::string value;
            if (equals != std::string::npos) {
                // Only the first equals sign divides, so the value may contain more of them:
                // "--password=a=b" gives "a=b". "--port=" gives an empty value and is not an error
                // at this point.
                value = word.substr(equals + 1);
            } else if (i + 1 < words.size()) {
                // The next word is taken whatever it looks like, and the loop is moved past it.
                // That lets "--password -" pass the dash on as a value, but it also means that
                // "--port --json" takes "--json" as the port.
                value = words[++i];
            } else {
                error = name + " needs a value";
                return false;
            }
            if (!setValue(name, value, o, error)) return false;
        } else if (equals != std::string::npos || !setFlag(name, o)) {
            error = "unknown option " + word;
            return false;
        }
    }
    // Success says only that the options were understood. The command can still be empty, as with
    // "--version" alone.
    return true;
}

// Returns the text for one command, or the program's help for an empty name or one without a text
// of its own. Commands also show it as their usage message, as runBundle does after a wrong
// command line, so each text should open with the usage.
std::string helpText(const std::string& command) {
    // The fleet text comes from the fleet command's own header, next to the parser of its --jobs
    // value, so it is not repeated here.
    if (command == "fleet") return fleetHelpText();
    if (command == "history")
        return "Usage: ostrel-cli history [DEVICE-ID] [--json]\n\n"
               "Lists the versions of the device's configuration: every autosave of a read or a\n"
               "write (and files recorded for it), oldest first, as DEVICE-ID@N with the time, "
               "the\n"
               "kind (read, write, file), the main version and how many parameters changed\n"
               "against the version before. Files of the autosave folder that cannot be listed\n"
               "(damaged, of another device, renamed, cut short) are named on standard error.\n"
               "Without a device ID, lists the devices that have versions.\n";
    // The exit codes given here differ from the program's general ones: 1 means that the
    // configurations differ, not that the command failed, and 2 covers every trouble. Scripts can
    // depend on this, so the text and the command must stay in step.
    if (command == "diff")
        return "Usage: ostrel-cli diff A B [--json] [--port PORT] [--file-password TEXT]\n\n"
               "Compares two configurations parameter by parameter, with each parameter's group,\n"
               "name, old (A) and new (B) value. A and B are versions (DEVICE-ID@N or\n"
               "DEVICE-ID@latest, see history), configuration files, or \"device\": the device of\n"
               "--port, read now. Values compare as the device stores them (\"0x\" forms, quotes,\n"
               "periods); a first-generation configuration against a second-generation one is\n"
               "compared after its conversion, and parameters of one generation only are marked.\n"
               "The exit code is 0 when they are equal, 1 when they differ and 2 on trouble (a\n"
               "file that is damaged or no configuration, a version that is not there).\n";
    if (command == "restore")
        return "Usage: ostrel-cli restore VERSION --port PORT [--password TEXT] --yes [--force]\n\n"
               "Identifies the device, then writes the version (DEVICE-ID@N, DEVICE-ID@latest or\n"
               "a .qxf file) as `write` does: loaded as Load loads it, what differs written "
               "(--yes\n"
               "answers the question) and verified by reading the device back. A version of\n"
               "another device is refused unless --force is given.\n";
    // The state codes listed here describe the JSON output for programs that read it. A code added
    // to the record or given another meaning has to be changed in this text too.
    if (command == "status")
        return "Usage: ostrel-cli status --port PORT [--password TEXT] [--json] [--watch]\n"
               "       ostrel-cli status --cloud CODE [--relay HOST:PORT] [--password TEXT] "
               "[--json] [--watch]\n\n"
               "Connects and prints the device's live status after the first status round, in\n"
               "the Status page's groups and words (\"OK\", \"Error\", \"Not tested\", ...).\n"
               "--json prints one object with the record's state codes: -1 none, 0 error, 1 OK,\n"
               "2 warning or not tested, 3 no network or input \"*\", 4 output off, 5 output on,\n"
               "100 not yet known. With --watch every round is printed until Ctrl+C; through the\n"
               "cloud relay a round is asked for every [CLOUD] StatusTimer seconds.\n";
    if (command == "events")
        return "Usage: ostrel-cli events --port PORT [--password TEXT] [--json] [--watch]\n"
               "       ostrel-cli events --cloud CODE [--relay HOST:PORT] [--password TEXT] "
               "[--json] [--watch]\n\n"
               "Connects, reads the device's event log and prints it under the Event page's\n"
               "column titles, one row per event: number, source, event text, code, group,\n"
               "zone or user, receive time and the acknowledgement times of paths A to D (local\n"
               "time). --json prints one object per event, one per line. With --watch each new\n"
               "event is printed as it comes, until Ctrl+C (through the cloud relay the newest\n"
               "events are asked for every 2.5 seconds, as the Event page asks).\n";
    // Describes both ways in which runBundle collects its contents. When a source is added to
    // fromDevice or fromWorkingDirectory, the last sentences on --port and --cloud are the ones to
    // revise.
    if (command == "bundle")
        return "Usage: ostrel-cli bundle -o FILE.tar.gz [--port PORT | --cloud CODE [--relay "
               "HOST:PORT]] [--password TEXT]\n\n"
               "Writes a support bundle: the device's identification, its live status, its event\n"
               "list, the parameters that differ from their defaults (by group and name), the\n"
               "debug logs of the last 7 days, the tool's version and init.ini. With --port or\n"
               "--cloud these come from the device (a status round, the event log and a read);\n"
               "without, from the working directory (the newest autosave and the logs).\n"
               "Passwords, keys, the credentials file and configuration files are never in it;\n"
               "secret parameters are given as their length. Symbolic links are not followed.\n"
               "docs/support-bundle.md describes the contents.\n";
    if (command == "sim")
        return "Usage: ostrel-cli sim 1|2 --port PORT [--password TEXT]\n"
               "       ostrel-cli sim 1|2 --cloud CODE [--relay HOST:PORT] [--password TEXT]\n\n"
               "Switches the device to SIM 1 or SIM 2, as the Status page's SIM buttons do.\n";
    if (command == "ports")
        return "Usage: ostrel-cli ports\n\nLists the USB serial ports of devices as COM<n> with "
               "their device nodes.\n";
    if (command == "identify")
        return "Usage: ostrel-cli identify --port PORT [--password TEXT]\n"
               "       ostrel-cli identify --cloud CODE [--relay HOST:PORT] [--password TEXT]\n\n"
               "Connects, logs in with the device password and prints the device's identification\n"
               "(one \"key: value\" line each) on standard output.\n";
    if (command == "read")
        return "Usage: ostrel-cli read --port PORT [--password TEXT] [-o FILE.qxf] [--plain "
               "FILE.ini]\n"
               "                       [--file-password TEXT]\n\n"
               "Reads the device's whole configuration. It is autosaved under QXF/AutoSave of the "
               "working\n"
               "directory; -o also saves it as a configuration file (protected with the program "
               "password,\n"
               "or with --file-password), --plain writes its plain text.\n";
    if (command == "write")
        return "Usage: ostrel-cli write FILE.qxf --port PORT [--password TEXT] [--file-password "
               "TEXT] [--yes]\n\n"
               "Loads the configuration file, then writes to the device the values that differ "
               "from it.\n"
               "The question \"Are you sure you are modifying the device?\" is answered yes by "
               "--yes\n"
               "(asked on a terminal, otherwise no).\n"
               "Once the device is back after the write's reset, its configuration is read again "
               "and every\n"
               "written parameter compared with what was sent: \"Write verified: N parameters\", "
               "or exit 1\n"
               "with each parameter that differs (name, sent, found). [SYSTEM] VerifyWrite=0 in "
               "init.ini\n"
               "turns the check off.\n";
    if (command == "doctor")
        return "Usage: ostrel-cli doctor [--port PORT] [--json]\n\n"
               "Checks what a device job needs, one line each with its verdict (ok, note or "
               "ACTION)\n"
               "and, where something needs doing, what to do: the serial ports found (driver, USB "
               "ids,\n"
               "the port number of each node), whether you may open them and whether another "
               "program\n"
               "holds them, the port settings of init.ini, data.db and its integrity, the working\n"
               "directory, the credentials file and the version. --port checks that port too.\n"
               "The exit code is 0 when nothing needs action, else 1.\n";
    if (command == "reset")
        return "Usage: ostrel-cli reset --port PORT [--password TEXT]\n"
               "       ostrel-cli reset --cloud CODE [--relay HOST:PORT] [--password "
               "TEXT]\n\nResets the device.\n";
    if (command == "defaults")
        return "Usage: ostrel-cli defaults --port PORT [--password TEXT] [--yes]\n\n"
               "Sets the device's parameters to their defaults after the confirmation question\n"
               "(answered yes by --yes).\n";
    // The two usages are separate forms: one sends a local file over the port, the other names no
    // file and lets the relay supply the firmware, so it needs --cloud. That is why the limit of
    // one argument is a maximum and not a required count.
    if (command == "upgrade")
        return "Usage: ostrel-cli upgrade FILE.xtf --port PORT [--password TEXT] [--yes]\n\n"
               "Upgrades the device's firmware with the file, as the Connection page's Upgrade "
               "does:\n"
               "the device is compared with the file, formatted, given the file (over the "
               "console or\n"
               "on its drive), reset and identified again. The questions are answered yes by "
               "--yes.\n"
               "A first-generation device given second-generation firmware has its "
               "configuration read,\n"
               "autosaved, converted and written back after the upgrade.\n\n"
               "Usage: ostrel-cli upgrade --relay-firmware --cloud CODE [--relay HOST:PORT] "
               "[--password TEXT]\n\n"
               "Lets the cloud relay copy its newest firmware (\"Last firmware\") to the device\n"
               "reached through it, with the progress of the copy; the relay must offer a "
               "firmware\n"
               "that is not older than the device's build.\n";
    if (command == "convert")
        return "Usage: ostrel-cli convert IN.qxf -o OUT.qxf [--file-password TEXT]\n\n"
               "Converts a configuration file of the first main version into one of the "
               "second,\n"
               "with the rules the tool uses when a first-generation file meets a "
               "second-generation\n"
               "device.\n";
    if (command == "qxf")
        return "Usage: ostrel-cli qxf decode FILE.qxf [--file-password TEXT]\n"
               "       ostrel-cli qxf encode FILE.ini -o FILE.qxf\n\n"
               "decode prints the file's plain text (8-bit, as stored) on standard output; the "
               "file\n"
               "password is asked when the file has one other than the program password.\n"
               "encode enciphers a plain text of at most 65536 bytes into a configuration file.\n";
    if (command == "params")
        return "Usage: ostrel-cli params FILE.qxf [--file-password TEXT] [FILTERS] [--json]\n"
               "       ostrel-cli params --port PORT [--password TEXT] [FILTERS] [--json]\n\n"
               "Lists the parameters as the Expert page does: those of a configuration file, or "
               "of the\n"
               "device after reading it. One row a line: id, section, parameter, name, value, "
               "device,\n"
               "default and file, separated by tabs (a tab, line end or backslash in a value is "
               "written\n"
               "\\t, \\n, \\r or \\\\); --json writes an array of objects instead. Group "
               "header rows have an\n"
               "empty section and parameter.\n\n"
               "Filters:\n"
               "  --group TITLE        the group's header row and its rows\n"
               "  --differs WHAT       only rows whose value differs from the device's, the "
               "default or\n"
               "                       the file's value (device, default, file; repeat or join "
               "with \",\")\n"
               "  --expansion          also the expansion-module rows\n";
    // The number of edits is open, in line with argumentLimit. An edit such as 5=1 starts with no
    // dash, so the parser keeps it as an argument although it contains an equals sign.
    if (command == "set")
        return "Usage: ostrel-cli set FILE.qxf ID=VALUE... [-o OUT.qxf] [--file-password TEXT]\n\n"
               "Sets parameters of a configuration file by the rules of the edit dialog and "
               "writes the\n"
               "file back (or to -o), with everything else it holds unchanged. VALUE by kind: a "
               "key as\n"
               "32 hexadecimal digits or a text of at most 16 characters (empty: the default), a "
               "time as\n"
               "a number with s, min or h, a bit mask in hexadecimal or as bit names joined with "
               "\"+\",\n"
               "a first-generation port with a leading U for UDP, an event code of four digits "
               "(empty: 0).\n"
               "A value the parameter does not take is refused and nothing is written.\n";
    return kProgramHelp;
}

}  // namespace ostrel::cli
