#include "CliArguments.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace ostrel::cli {
namespace {

constexpr int kMaxTimeoutSeconds = 3600;

constexpr std::array<const char*, 10> kCommands = {
    "ports", "identify", "read", "write", "reset", "defaults", "qxf", "params", "set", "help"};

bool takesValue(const std::string& name) {
    return name == "--port" || name == "--password" || name == "--file-password" || name == "-o" ||
           name == "--output" || name == "--plain" || name == "--documents" ||
           name == "--timeout" || name == "--group" || name == "--differs";
}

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
    else if (name == "--group")
        o.group = value;
    else if (name == "--differs")
        o.differs.push_back(value);
    else if (name == "--timeout") {
        int seconds = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        if (ec != std::errc() || end != value.data() + value.size() || seconds < 1 ||
            seconds > kMaxTimeoutSeconds) {
            error = "--timeout needs a number of seconds from 1 to 3600";
            return false;
        }
        o.timeoutSeconds = seconds;
    }
    return true;
}

bool setFlag(const std::string& name, CliOptions& o) {
    if (name == "--yes" || name == "-y")
        o.yes = true;
    else if (name == "--console")
        o.console = true;
    else if (name == "--help" || name == "-h")
        o.help = true;
    else if (name == "--json")
        o.json = true;
    else if (name == "--expansion")
        o.expansion = true;
    else
        return false;
    return true;
}

const char* const kProgramHelp =
    "Usage: ostrel-cli [OPTIONS] COMMAND [ARGUMENTS]\n"
    "\n"
    "Configures an OSTREL device over USB without a window, with the jobs of OSTREL Tool.\n"
    "\n"
    "Commands:\n"
    "  ports                         list the USB serial ports of devices\n"
    "  identify                      connect and show the device's identification\n"
    "  read [-o FILE.qxf] [--plain FILE.ini]\n"
    "                                read the device's configuration (it is autosaved too)\n"
    "  write FILE.qxf                load a configuration file and write what differs\n"
    "  reset                         reset the device\n"
    "  defaults                      set the device's parameters to their defaults\n"
    "  qxf decode FILE.qxf           print a configuration file's plain text\n"
    "  qxf encode FILE.ini -o FILE.qxf\n"
    "                                encipher a plain text into a configuration file\n"
    "  params FILE.qxf | --port PORT [--group TITLE] [--differs device|default|file]\n"
    "         [--expansion] [--json] list the parameters of a file or of the device\n"
    "  set FILE.qxf ID=VALUE... [-o OUT.qxf]\n"
    "                                edit parameters of a configuration file\n"
    "\n"
    "Options:\n"
    "  --port N|COMn|NODE            the device's port by number or device node\n"
    "  --password TEXT               the device password (\"-\" asks); default: the stored one\n"
    "  --file-password TEXT          the password of a configuration file (asked when needed)\n"
    "  --yes, -y                     answer every confirmation question with yes\n"
    "  --timeout SECONDS             longest wait for each step (default 60)\n"
    "  --documents DIR               documents folder; the working directory is DIR/OSTREL\n"
    "  --console                     show the device's console traffic\n"
    "  --help, -h                    this text, or a command's with COMMAND --help\n"
    "\n"
    "Messages go to standard error. The exit code is 0 on success, 1 on failure and 2 for a\n"
    "wrong command line.\n";

}  // namespace

bool isKnownCommand(const std::string& command) {
    return std::find(kCommands.begin(), kCommands.end(), command) != kCommands.end();
}

bool parseArguments(const std::vector<std::string>& words, CliOptions& o, std::string& error) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            if (o.command.empty())
                o.command = word;
            else
                o.arguments.push_back(word);
            continue;
        }
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        if (takesValue(name)) {
            std::string value;
            if (equals != std::string::npos) {
                value = word.substr(equals + 1);
            } else if (i + 1 < words.size()) {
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
    return true;
}

std::string helpText(const std::string& command) {
    if (command == "ports")
        return "Usage: ostrel-cli ports\n\nLists the USB serial ports of devices as COM<n> with "
               "their device nodes.\n";
    if (command == "identify")
        return "Usage: ostrel-cli identify --port PORT [--password TEXT]\n\n"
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
               "(asked on a terminal, otherwise no).\n";
    if (command == "reset")
        return "Usage: ostrel-cli reset --port PORT [--password TEXT]\n\nResets the device.\n";
    if (command == "defaults")
        return "Usage: ostrel-cli defaults --port PORT [--password TEXT] [--yes]\n\n"
               "Sets the device's parameters to their defaults after the confirmation question\n"
               "(answered yes by --yes).\n";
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
