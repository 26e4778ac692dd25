/*
 * Looks over the installation and the serial ports and reports each point as ok, a note or an
 * action with a remedy. runDoctorChecks gathers the findings in report order: version, working
 * directory, database, credentials, serial settings, ports found, then the access to each usable
 * port. addGivenPort can then add a port named by the caller and soften the scan's "no port"
 * finding, so it has to run before printDoctorReport. The printer counts the actions, and that
 * count alone decides the closing line and the exit code.
 */
#include "DoctorChecks.h"

#include "CliShell.h"
#include "JsonText.h"

#include "cloud/EncryptedBuffer.h"
#include "cloud/Keys.h"
#include "core/VersionText.h"
#include "device/link/PortList.h"
#include "platform/Clock.h"
#include "platform/PortHolders.h"
#include "platform/UsbSerialDevices.h"
#include "store/IniText.h"
#include "store/SqlDatabase.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace ostrel::cli {
namespace {

namespace fs = std::filesystem;

// The catalogue tables every job needs, one per main version.
constexpr const char* kCatalogueTables = "name IN ('Ostrel', 'Ostrel_v2') AND type = 'table'";
// Kept as text because selectValue's answer is compared as text. It has to match the number of
// names listed in kCatalogueTables.
constexpr const char* kCatalogueTableCount = "2";
// The credentials file is whole cipher blocks.
constexpr std::size_t kAesBlock = 16;
// checkPortsFound writes this text and addGivenPort finds the finding again by comparing with it,
// so both have to go on using the constant.
constexpr const char* kNoPortFound = "no device port found";
constexpr const char* kReinstall =
    "install the program again (its data.db comes with it); the working copy is replaced at the "
    "next start";

DoctorFinding ok(std::string check, std::string finding) {
    return {std::move(check), Verdict::Ok, std::move(finding), {}};
}
DoctorFinding note(std::string check, std::string finding) {
    return {std::move(check), Verdict::Note, std::move(finding), {}};
}
DoctorFinding action(std::string check, std::string finding, std::string todo) {
    return {std::move(check), Verdict::Action, std::move(finding), std::move(todo)};
}

// The error_code overload reports a failed look-up as false instead of throwing, so a path that
// cannot be examined counts as missing and the doctor goes on with its other checks.
bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

DoctorFinding checkVersion() {
    return ok("version", "ostrel-cli " + std::string(kVersionText));
}

// A file created and removed again is the only sure answer (root, ACLs, read-only mounts).
DoctorFinding checkWorkDir(const AppPaths& paths) {
    // mkstemp replaces the six X in this string with the name it chose, which is why the unlink
    // below can use the same variable.
    std::string probe = paths.workDir + "/.ostrel-doctor-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        // errno is copied at once, because building the strings of the finding may change it.
        const int error = errno;
        return action("working directory",
                      paths.workDir + " is not writable (" + std::strerror(error) + ")",
                      "make it writable for you, or choose another documents folder "
                      "(--documents DIR, or XDG_DOCUMENTS_DIR)");
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return ok("working directory", paths.workDir + " is writable");
}

// Goes from cause to effect: the shipped data.db, the working copy made from it, the copy's
// integrity, then its tables. The first failure is returned, so a missing shipped file is not
// reported as a missing copy.
DoctorFinding checkDatabase(const StartUp& startUp) {
    const AppPaths& paths = startUp.paths;
    const std::string shipped = paths.programDir + "/data.db";
    if (!exists(shipped))
        return action("data.db", "the program folder " + paths.programDir + " has no data.db",
                      kReinstall);
    if (!exists(paths.dataDb))
        return action("data.db",
                      paths.dataDb + " is missing (it was not copied from " + shipped + ")",
                      "make the working directory writable; the copy is made at every start");
    std::ostringstream discarded;  // the check opens the database without a word
    CliShell quiet(discarded, false);
    SystemClock clock;
    const auto log = createDebugLog(startUp, quiet, clock);
    SqlDatabase database(quiet, *log);
    if (!database.open(paths.dataDb, {})) {
        const std::string why = database.lastError();
        return action("data.db",
                      paths.dataDb + " fails the integrity check" + (why.empty() ? "" : ": " + why),
                      kReinstall);
    }
    // Opening proves only that the file is a sound database. A sound one without the parameter
    // tables is caught here: with only Ostrel in it the count is "1", not "2".
    const std::string tables = database.selectValue("sqlite_master", "count(*)", kCatalogueTables);
    if (tables != kCatalogueTableCount)
        return action("data.db", paths.dataDb + " lacks the parameter tables Ostrel and Ostrel_v2",
                      kReinstall);
    return ok("data.db", paths.dataDb + " passes the integrity check");
}

// A missing file is fine, since the default passwords then apply. A file that is there has to pass
// three stages: it can be read, the file key can be loaded, and the deciphered text has a LOGIN
// entry.
DoctorFinding checkCredentials(const StartUp& startUp, const DoctorEnvironment& env) {
    const std::string& path = startUp.paths.systemDef;
    if (!exists(path))
        return ok("credentials", path + " is not written yet: the default passwords apply");
    // An empty env.access skips this test. EROFS is let through because a file on a read-only file
    // system can still be read, which is all the check below needs.
    if (const int error = env.access ? env.access(path) : 0; error != 0 && error != EROFS)
        return action("credentials", path + " cannot be read (" + std::strerror(error) + ")",
                      "give " + env.user.name + " read and write access to it");
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The iterators take the bytes straight from the buffer and leave the stream's state alone, so
    // a file that did not open is what shows here: it has neither good nor eof set.
    if (!in.good() && !in.eof())
        return action("credentials", path + " cannot be read",
                      "give " + env.user.name + " read access to it");
    Key128 key{};
    if (!loadFileKey(startUp.settings, key))
        return action("credentials", "the file key is missing from " + startUp.paths.shippedIni,
                      kReinstall);
    std::string text = decryptText(key, bytes);
    std::string unused;
    // The size is tested first, and a wrong one settles the matter without a search: 40 bytes
    // leave 8 over after two blocks of 16. The answer is kept in known so that the text can be
    // wiped before either return.
    const bool known = bytes.size() % kAesBlock == 0 &&
                       readIniValue(text, "LOGIN", std::nullopt, {}, unused, 1) == 1;
    explicit_bzero(text.data(), text.size());  // it holds the passwords
    if (!known)
        return action("credentials",
                      path +
                          " does not decipher to credentials (damaged, or written with "
                          "another file key): the default passwords apply",
                      "set the program and device passwords again in OSTREL Tool, or put back a "
                      "good copy of the file");
    return ok("credentials", path + " is readable");
}

// Parity and stop index the tables directly, so the caller must have checked that both are 0 to 2.
// For example 9600, 8, 0 and 0 give "9600 baud, 8 data bits, no parity, 1 stop bit".
std::string lineText(const Settings& s) {
    static constexpr const char* kParity[] = {"no parity", "odd parity", "even parity"};
    static constexpr const char* kStop[] = {"1 stop bit", "1.5 stop bits", "2 stop bits"};
    return std::to_string(s.get(settings::kSerialBaud)) + " baud, " +
           std::to_string(s.get(settings::kSerialData)) + " data bits, " +
           kParity[s.get(settings::kSerialParity)] + ", " + kStop[s.get(settings::kSerialStop)];
}

// The line settings the port is opened with, then the chosen port.
std::vector<DoctorFinding> checkSerialSettings(const StartUp& startUp) {
    const Settings& s = startUp.settings;
    const std::string check = "init.ini [SERIAL]";
    const std::string fix = "correct it in " + startUp.paths.initIni + " (or remove the key)";
    std::vector<DoctorFinding> out;
    const int baud = s.get(settings::kSerialBaud), data = s.get(settings::kSerialData);
    const int parity = s.get(settings::kSerialParity), stop = s.get(settings::kSerialStop);
    // One finding comes out of this chain, for the first wrong key: with Baud=0 and Data=9 only
    // the baud rate is named, and Data shows up once Baud is corrected. lineText is called in the
    // last branch only, where parity and stop are known to be in range.
    if (baud <= 0)
        out.push_back(action(check, "Baud=" + std::to_string(baud) + " is no baud rate", fix));
    else if (data < 5 || data > 8)
        out.push_back(action(check, "Data=" + std::to_string(data) + " is not 5 to 8", fix));
    else if (parity < 0 || parity > 2)
        out.push_back(action(check, "Parity=" + std::to_string(parity) + " is not 0, 1 or 2", fix));
    else if (stop < 0 || stop > 2)
        out.push_back(action(check, "Stop=" + std::to_string(stop) + " is not 0, 1 or 2", fix));
    else
        out.push_back(ok(check, lineText(s)));

    // The port is judged whatever the line settings gave, so the function returns two findings,
    // the line first and the port second.
    const int port = s.get(settings::kSerialPort);
    const std::string choose =
        "give --port, or store the device's port with `ostrel-cli ports "
        "--remember --port N` (`ostrel-cli ports` lists them)";
    // A note, not an action: no stored port is a valid state as long as --port is given, and it
    // does not turn the exit code to 1.
    if (port == 0) {
        out.push_back(note(check, "Port=0: no port chosen; every device command needs --port"));
    } else if (port < ports::kFirstPort || port > ports::kLastPort) {
        out.push_back(action(check, "Port=" + std::to_string(port) + " is not 1 to 98", choose));
    } else {
        // From here the number is in range and can be turned into a node. The finding shows
        // number, port name and node together, so that a wrong mapping can be told from an
        // unplugged device.
        const std::string node = nodeForPort(s, port);
        const std::string mapping =
            "Port=" + std::to_string(port) + ": " + portName(port) + " is " + node;
        if (isNodePresent(node))
            out.push_back(ok(check, mapping));
        else
            out.push_back(action(check, mapping + ", which is not there",
                                 "plug the device in, or " + choose));
    }
    return out;
}

std::string usbIds(const UsbSerialDevice& d) {
    return "USB " + d.vendorId + ":" + d.productId;
}

// The USB serial devices sysfs shows, with the port number and node each one is used as.
// Returns the numbers of the ports that can be used (matching devices and nodes of Node<n>
// settings that are there).
std::vector<DoctorFinding> checkPortsFound(const Settings& s, std::vector<int>& usable) {
    std::vector<DoctorFinding> out;
    const std::string root = s.get(settings::kUsbSysfsRoot);
    const std::string service = s.get(settings::kUsbSystem);
    const std::string vid = s.get(settings::kUsbVid), pid = s.get(settings::kUsbPid);
    const PortFlags matching = findDevicePorts(s, service, vid, pid, nullptr);
    // One filled setting of the three is enough to filter. With all three empty, each USB serial
    // device that has a port number is offered.
    const bool filtered = !service.empty() || !vid.empty() || !pid.empty();
    std::set<int> numbers;
    for (const UsbSerialDevice& d : listUsbSerialDevices(root)) {
        std::string name;
        // Falls back to the kernel's tty name when no node name can be read or the name is empty,
        // so the device is still listed.
        if (!readTtyNodeName(root, d.ttyName, name) || name.empty()) name = d.ttyName;
        const std::string node = ports::kDevFolder + name;
        const int number = portForNode(s, node);
        std::string text = d.ttyName + ": driver " + (d.driver.empty() ? "none" : d.driver) + ", " +
                           usbIds(d) + " \"" + d.description + "\", ";
        text += number != 0 ? portName(number) + " is " + node : node + " has no port number";
        // portForNode gives 0 for a node without a port number. That is tested first, so 0 is
        // never looked up in matching and never gets into the usable ports.
        const bool offered =
            number != 0 && (!filtered || matching.test(static_cast<std::size_t>(number)));
        if (offered) {
            out.push_back(ok("serial port", text));
            numbers.insert(number);
        } else {
            out.push_back(note("serial port", text + "; not a device of ours ([USB] System=" +
                                                  service + ", VID=" + vid + ", PID=" + pid + ")"));
        }
    }
    // Second pass: ports that the settings point at a node of their own. They need not be USB
    // devices and the USB filter is not applied to them; the node being there is enough.
    const std::string defaultPrefix = ports::kDefaultNodePrefix;
    for (int n = ports::kFirstPort; n <= ports::kLastPort; ++n) {
        const std::string node = nodeForPort(s, n);
        // Port numbers run one ahead of the default node numbers: port 3 belongs to the default
        // prefix followed by 2. A Node<n> setting that names just this default node is skipped as
        // well, since the result is the same.
        if (node == defaultPrefix + std::to_string(n - 1)) continue;  // no Node<n> of its own
        const std::string text =
            portName(n) + " is " + node + " ([SERIAL] Node" + std::to_string(n) + ")";
        if (isNodePresent(node)) {
            out.push_back(ok("serial port", text));
            // The set keeps a number once even when the USB pass has inserted it already, so its
            // node is examined once later.
            numbers.insert(n);
        } else {
            out.push_back(note("serial port", text + ", which is not there now"));
        }
    }
    // Devices may have been listed above and still leave this empty, when the filter refused them
    // or they have no port number.
    if (numbers.empty())
        out.push_back(action("serial port", kNoPortFound,
                             "plug the device in (`dmesg` or `lsusb` shows whether the computer "
                             "sees it), or point a port number at a node with [SERIAL] Node<n>"));
    // Replaces what the caller had in usable. The numbers come out of the set in ascending order,
    // without duplicates.
    usable.assign(numbers.begin(), numbers.end());
    return out;
}

const char* verdictWord(Verdict v) {
    switch (v) {
        case Verdict::Ok:
            return "ok";
        case Verdict::Note:
            return "note";
        case Verdict::Action:
            return "action";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new verdict has no word yet.
    return "";
}

}  // namespace

// checkPortsFound has to run before the last loop, because it fills usable. The node checks carry
// the port's name as their check, so they stay apart from the "serial port" lines of the scan.
std::vector<DoctorFinding> runDoctorChecks(const StartUp& startUp, const DoctorEnvironment& env) {
    std::vector<DoctorFinding> out{checkVersion(), checkWorkDir(startUp.paths),
                                   checkDatabase(startUp), checkCredentials(startUp, env)};
    for (DoctorFinding& f : checkSerialSettings(startUp)) out.push_back(std::move(f));
    std::vector<int> usable;
    for (DoctorFinding& f : checkPortsFound(startUp.settings, usable)) out.push_back(std::move(f));
    for (const int number : usable)
        out.push_back(checkPortNode(portName(number), nodeForPort(startUp.settings, number), env));
    return out;
}

// Tells whether this user can open the node now. examineNode gathers the facts and nodeProblem
// turns them into a finding and a remedy; an empty finding means that nothing is in the way.
DoctorFinding checkPortNode(const std::string& check, const std::string& node,
                            const DoctorEnvironment& env) {
    const NodeAccess access = examineNode(node, env.user, env.access, env.procRoot);
    const NodeProblem problem = nodeProblem(node, access, env.user);
    if (problem.finding.empty())
        return ok(check, node + " can be opened by " + env.user.name + " and nobody holds it");
    return action(check, problem.finding, problem.todo);
}

// For a port the user named, which the scan may not know. Its own finding goes to the end of the
// list whatever the verdict.
void addGivenPort(std::vector<DoctorFinding>& findings, const std::string& check,
                  const std::string& node, const DoctorEnvironment& env) {
    DoctorFinding given = checkPortNode(check, node, env);
    // Only a port that can be opened makes the scan's failure harmless. If the given port has a
    // problem too, both actions stay in the report.
    if (given.verdict == Verdict::Ok) {
        for (DoctorFinding& f : findings) {
            if (f.check != "serial port" || f.finding != kNoPortFound) continue;
            // Turning the action into a note takes it out of printDoctorReport's count: with no
            // other action left, the exit code goes from 1 to 0.
            f = note("serial port", "the scan found no USB device port; " + check + " is used");
        }
    }
    findings.push_back(std::move(given));
}

// Writes the report as one JSON object or as text lines, and returns the exit code: 0 without
// actions, 1 with one or more. Notes are printed but never counted, so "ok" can be true beside
// them.
int printDoctorReport(const std::vector<DoctorFinding>& findings, bool json, std::ostream& out) {
    int actions = 0;
    for (const DoctorFinding& f : findings) actions += f.verdict == Verdict::Action ? 1 : 0;
    if (json) {
        std::string checks;
        for (const DoctorFinding& f : findings)
            checks +=
                (checks.empty() ? "" : ", ") + jsonObject({{"check", f.check},
                                                           {"verdict", verdictWord(f.verdict)},
                                                           {"finding", f.finding},
                                                           {"todo", f.todo}},
                                                          true);
        out << "{\"version\": " << jsonString(kVersionText)
            << ", \"ok\": " << (actions == 0 ? "true" : "false") << ", \"checks\": [" << checks
            << "]}\n";
    } else {
        for (const DoctorFinding& f : findings) {
            // Capitals make the findings that need work stand out in the text; the JSON form keeps
            // the lower-case word. A tab parts the verdict from the rest.
            out << (f.verdict == Verdict::Action ? "ACTION" : verdictWord(f.verdict)) << "\t"
                << f.check << ": " << f.finding << "\n";
            if (!f.todo.empty()) out << "\t  what to do: " << f.todo << "\n";
        }
        // The noun and the verb both follow the count: "1 finding needs action.", "3 findings need
        // action."
        out << (actions == 0
                    ? std::string("All is well.")
                    : std::to_string(actions) +
                          (actions == 1 ? " finding needs" : " findings need") + " action.")
            << "\n";
    }
    out.flush();
    return actions == 0 ? 0 : 1;
}

}  // namespace ostrel::cli
