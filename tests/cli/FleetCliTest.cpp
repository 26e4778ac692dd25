// ostrel-cli fleet against the simulated relay program on loopback: one JSON line or table row
// per device, a device code met twice runs once, invalid lines are reported by their number,
// a failing device makes the exit code 1 without stopping the others, per-device passwords
// from a file only its owner may read, shards that split a file, backups that decode to the
// device's configuration, a check that lists the device whose configuration changed, and a
// relay that never answers ending every device by its time-out.
#include "ChildProcess.h"
#include "JsonReader.h"
#include "support/RelaySimProcess.h"
#include "support/TempDir.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace ostrel::test {
namespace {

// Runs the real ostrel-cli fleet command as a child process against a relay simulator and judges
// it by its exit code, its JSON or table rows and its error text. A test must start the relay
// before it uses cli(), which puts that relay's port on the command line; the files it writes live
// in the fixture's temporary directory. GoogleTest builds a new fixture for each test, so backups
// and history carry over between the runs of one test but not to the next. JSON results are mostly
// looked up by device code through byCode.
const std::string kCli = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-cli";
// The codes are in upper case because the results are looked up by exact string; a lower-case
// entry in a fleet file must come back in this form.
constexpr const char* kGen2 = "5A0E93EC";
constexpr const char* kGen1 = "7B03E56D";
constexpr const char* kOffline = "8100AB";

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class FleetCli : public ::testing::Test {
protected:
    // Port 0 leaves the choice of a free port to the relay, and relay->port() tells which one it
    // got, so tests running side by side do not collide.
    void startRelay(std::vector<std::string> more = {}) {
        std::vector<std::string> args{"--port",   "0",
                                      "--device", std::string(kGen2) + ",password=4321",
                                      "--device", std::string(kGen1) + ",gen=1,password=9876",
                                      "--device", std::string(kOffline) + ",offline"};
        // The extra arguments follow the three standard devices, so a test can add a fault or a
        // fourth device without repeating the others.
        args.insert(args.end(), more.begin(), more.end());
        relay = std::make_unique<RelaySimProcess>(args);
        ASSERT_GT(relay->port(), 0) << relay->firstLine();
    }
    // The global options go in front of the caller's command and need relay to be set, because its
    // port is read here. HOME points into the temporary directory and TZ is fixed, so neither the
    // user's home nor the computer's time zone plays a part.
    ProgramRun cli(std::vector<std::string> args, std::vector<std::string> environment = {}) {
        args.insert(args.begin(), {"--documents", dir.file("Documents"), "--relay",
                                   "127.0.0.1:" + std::to_string(relay->port())});
        environment.insert(environment.end(), {"HOME=" + dir.str(), "TZ=UTC"});
        return runProgram(kCli, args, environment, dir.str());
    }
    // The passwords match those startRelay gives the two devices; kOffline has no entry. The mode
    // is set by chmod after the file is written, so the umask has no influence on it. A second
    // call overwrites the same file.
    std::string passwordsFile(mode_t mode) {
        std::string path =
            dir.write("passwords.txt", std::string(kGen2) + " 4321\n" + kGen1 + " 9876\n");
        ::chmod(path.c_str(), mode);
        return path;
    }
    // The JSON lines of a run by device code.
    static std::map<std::string, JsonValue> byCode(const std::string& out) {
        std::map<std::string, JsonValue> lines;
        const auto values = parseJsonLines(out);
        // A fatal ASSERT cannot be used in a function that returns a value, so the failure is
        // recorded here and the empty map is returned below; the caller's check of the size then
        // fails too.
        EXPECT_TRUE(values) << out;
        if (!values) return lines;
        for (const JsonValue& v : *values) {
            // The count has to be taken before operator[] inserts the code. On a duplicate the
            // failure is recorded and the later line replaces the earlier one.
            EXPECT_EQ(lines.count(v["code"].text), 0u) << "one line a device: " << out;
            lines[v["code"].text] = v;
        }
        return lines;
    }

    TempDir dir;
    // Null until a test starts a relay; cli() dereferences it.
    std::unique_ptr<RelaySimProcess> relay;
};

TEST_F(FleetCli, IdentifyEveryDeviceOnceAndReportTheBadLines) {
    startRelay();
    const std::string file =
        dir.write("fleet.txt", std::string("# depot\n") + kGen2 + "\n\nnot-a-code\n" + kGen1 +
                                   " # gen 1\n" + "5a0e93ec\n" + kOffline + "\n");
    const ProgramRun run =
        cli({"fleet", file, "identify", "--json", "--passwords", passwordsFile(0600)});
    EXPECT_EQ(run.exitCode, 1) << "the offline device failed: " << run.err;
    EXPECT_TRUE(has(run.err, "fleet.txt line 4: ")) << run.err;
    const auto lines = byCode(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    // at() throws when a code is missing, which GoogleTest reports as a failure of this test
    // instead of comparing against an empty value.
    EXPECT_EQ(lines.at(kGen2)["outcome"].text, "ok");
    EXPECT_EQ(lines.at(kGen2)["result"]["main_version"].number, 2);
    EXPECT_EQ(lines.at(kGen2)["result"]["device_id"].text, "QX-5A0E93EC");
    EXPECT_EQ(lines.at(kGen1)["result"]["main_version"].number, 1);
    EXPECT_EQ(lines.at(kOffline)["outcome"].text, "failed");
    EXPECT_FALSE(lines.at(kOffline)["error"].text.empty());
    EXPECT_TRUE(lines.at(kOffline)["seconds"].is(JsonValue::Kind::Number));
}

TEST_F(FleetCli, APasswordsFileOthersMayReadIsRefused) {
    startRelay();
    const std::string file = dir.write("fleet.txt", std::string(kGen2) + "\n");
    // Mode 0644 lets the group and others read the file. The refusal has to come before any device
    // is run, hence the check for empty output.
    const ProgramRun refused = cli({"fleet", file, "identify", "--passwords", passwordsFile(0644)});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(has(refused.err, "error: --passwords ")) << refused.err;
    EXPECT_TRUE(refused.out.empty()) << "nothing ran: " << refused.out;
}

TEST_F(FleetCli, TheCommonPasswordAndAWrongOne) {
    startRelay();
    const std::string file = dir.write("fleet.txt", std::string(kGen2) + "\n" + kGen1 + "\n");
    // The one password from the environment is tried on both devices: 4321 is right for kGen2,
    // while kGen1 expects 9876.
    const ProgramRun run = cli({"fleet", file, "status", "--json"}, {"OSTREL_PASSWORD=4321"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const auto lines = byCode(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines.at(kGen2)["outcome"].text, "ok");
    EXPECT_TRUE(lines.at(kGen2)["result"].has("power")) << run.out;
    EXPECT_EQ(lines.at(kGen1)["outcome"].text, "failed") << "its password is another";
}

TEST_F(FleetCli, ShardsSplitTheFile) {
    startRelay();
    const std::string file = dir.write("fleet.txt", std::string(kGen2) + "\n" + kGen1 + "\n");
    const std::string passwords = passwordsFile(0600);
    const ProgramRun first =
        cli({"fleet", file, "identify", "--json", "--shard", "1/2", "--passwords", passwords});
    const ProgramRun second =
        cli({"fleet", file, "identify", "--json", "--shard", "2/2", "--passwords", passwords});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // The counts rule out swapped shards and the sizes rule out an overlap: shard 1/2 has the
    // first line only, 2/2 the second only.
    EXPECT_EQ(byCode(first.out).count(kGen2), 1u) << first.out;
    EXPECT_EQ(byCode(first.out).size(), 1u) << first.out;
    EXPECT_EQ(byCode(second.out).count(kGen1), 1u) << second.out;
    EXPECT_EQ(byCode(second.out).size(), 1u) << second.out;
}

TEST_F(FleetCli, BackupThenCheckFindsTheChangedDevice) {
    startRelay();
    const std::string file = dir.write("fleet.txt", std::string(kGen2) + "\n" + kGen1 + "\n");
    const std::string passwords = passwordsFile(0600);
    const std::string out = dir.file("backups");
    const ProgramRun backup =
        cli({"fleet", file, "backup", "--out", out, "--passwords", passwords});
    ASSERT_EQ(backup.exitCode, 0) << backup.err;
    EXPECT_TRUE(has(backup.out, "CODE ")) << "a table: " << backup.out;

    // The backup is the device's configuration: a read through the relay gives the same values.
    const ProgramRun read = cli({"--cloud", kGen2, "--password", "4321", "read", "-o",
                                 dir.file("site.qxf"), "--plain", dir.file("site.ini")});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    // Only one backup has run by now, so the first entry in the folder named after the device ID
    // is taken as that backup.
    const std::string first =
        std::filesystem::directory_iterator(out + "/QX-5A0E93EC")->path().string();
    const ProgramRun decoded =
        runProgram(kCli, {"--documents", dir.file("Documents"), "qxf", "decode", first},
                   {"HOME=" + dir.str()}, dir.str());
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    const std::string plain = TempDir::read(dir.file("site.ini"));
    // Only the text before [LOGIN] is compared, and of that at most the first 200 characters.
    // Without such a section find returns npos and substr keeps the whole text.
    const std::string parameters = plain.substr(0, plain.find("[LOGIN]"));
    EXPECT_TRUE(has(decoded.out, parameters.substr(0, 200))) << decoded.out;

    // One device changes; the check names it, and only it.
    ASSERT_EQ(runProgram(kCli, {"set", dir.file("site.qxf"), "1001=Depot 9"}, {"HOME=" + dir.str()},
                         dir.str())
                  .exitCode,
              0);
    // The set command above changed only the file. The device gets the new name with this write,
    // which must therefore come after the backup and before the check.
    ASSERT_EQ(cli({"--cloud", kGen2, "--password", "4321", "write", dir.file("site.qxf"), "--yes"})
                  .exitCode,
              0);
    const ProgramRun check =
        cli({"fleet", file, "check", "--json", "--out", out, "--passwords", passwords});
    // A changed configuration is a result and not a failure, so the exit code stays 0.
    ASSERT_EQ(check.exitCode, 0) << check.err;
    const auto lines = byCode(check.out);
    ASSERT_EQ(lines.size(), 2u) << check.out;
    EXPECT_TRUE(lines.at(kGen2)["result"]["changed"].boolean) << check.out;
    // Exactly the parameter that was written, with the catalogue's group and name.
    const std::vector<JsonValue>& changed = lines.at(kGen2)["result"]["parameters"].items;
    ASSERT_EQ(changed.size(), 1u) << check.out;
    EXPECT_EQ(changed[0]["id"].number, 1001) << check.out;
    EXPECT_EQ(changed[0]["new"].text, "Depot 9") << check.out;
    EXPECT_NE(changed[0]["old"].text, "Depot 9") << check.out;
    EXPECT_FALSE(changed[0]["group"].text.empty()) << check.out;
    EXPECT_FALSE(changed[0]["name"].text.empty()) << check.out;
    EXPECT_EQ(changed[0]["kind"].text, "changed") << check.out;
    // Both flags are needed: changed alone would also be false for a device that had no earlier
    // backup to be compared with.
    EXPECT_TRUE(lines.at(kGen1)["result"]["compared"].boolean) << check.out;
    EXPECT_FALSE(lines.at(kGen1)["result"]["changed"].boolean) << check.out;

    // Each fleet backup is a read version of the device's history in the working directory.
    const ProgramRun history =
        runProgram(kCli, {"--documents", dir.file("Documents"), "history", "QX-7B03E56D", "--json"},
                   {"HOME=" + dir.str(), "TZ=UTC"}, dir.str());
    ASSERT_EQ(history.exitCode, 0) << history.err;
    const std::optional<JsonValue> parsed = parseJson(history.out);
    ASSERT_TRUE(parsed) << history.out;
    const JsonValue& listed = *parsed;
    const std::vector<JsonValue>& versions = listed["versions"].items;
    // One version comes from the backup and one from the check; this device was not written to, so
    // the second one reports 0 changes.
    ASSERT_EQ(versions.size(), 2u) << history.out;
    for (const JsonValue& version : versions) EXPECT_EQ(version["kind"].text, "read");
    EXPECT_EQ(versions[1]["changed"].number, 0) << history.out;
    EXPECT_TRUE(listed["skipped"].items.empty()) << history.out;

    // The same check again finds nothing, because the previous check already took the new name
    // into account: each check compares with the latest stored state, not with the first backup.
    const ProgramRun table = cli({"fleet", file, "check", "--out", out, "--passwords", passwords});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_TRUE(has(table.out, "configuration changed on 0 devices\n")) << table.out;
}

TEST_F(FleetCli, ARelayThatNeverAnswersEndsEveryDeviceByItsTimeout) {
    startRelay({"--fault", "stall"});
    const std::string file = dir.write("fleet.txt", std::string(kGen2) + "\n" + kGen1 + "\n");
    const ProgramRun run = cli({"fleet", file, "identify", "--json", "--timeout", "2"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const auto lines = byCode(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    for (const auto& [code, line] : lines) {
        EXPECT_FALSE(line["ok"].boolean) << code;
        EXPECT_FALSE(line["error"].text.empty()) << code;
    }
}

// The relay's side of the established loopback connections to its port.
int connectionsTo(int port) {
    // Linux lists each IPv4 socket here with its addresses and ports in hexadecimal. A loopback
    // connection has two rows, one for each end; matching the local port counts only the relay's
    // end. If the file cannot be opened the result is 0.
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the header
    int count = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        const std::size_t colon = local.find(':');
        // The colon is tested first so that stoi only sees the port part. State 01 is an
        // established connection, which leaves out the listening socket. Port 8080, for example,
        // is listed as 1F90 and read back in base 16.
        if (colon != std::string::npos && state == "01" &&
            std::stoi(local.substr(colon + 1), nullptr, 16) == port)
            ++count;
    }
    return count;
}

TEST_F(FleetCli, CtrlCEndsEveryRunningSessionAndSaysWhatFinished) {
    startRelay({"--fault", "stall"});
    const std::string file =
        dir.write("fleet.txt", std::string(kGen2) + "\n" + kGen1 + "\n" + kOffline + "\n");
    // Started in the background so that it can be signalled while it runs. Two jobs for three
    // devices leave one waiting, and the time-out of 300 seconds is far beyond the 20 seconds
    // waited below, so no session ends by itself first.
    BackgroundProgram run(kCli,
                          {"--documents", dir.file("Documents"), "--relay",
                           "127.0.0.1:" + std::to_string(relay->port()), "fleet", file, "identify",
                           "--json", "--jobs", "2", "--timeout", "300"},
                          dir.file("run.out"), {"HOME=" + dir.str()});
    ASSERT_TRUE(run.started());
    // Both sessions are open at the relay, which never answers them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (connectionsTo(relay->port()) < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The loop also ends at its deadline, so the number is checked again. A signal sent before
    // both sessions were open would change the counts expected below.
    ASSERT_EQ(connectionsTo(relay->port()), 2);
    run.signal(SIGINT);
    // 130 is 128 + SIGINT, which is 2.
    EXPECT_EQ(run.waitForExit(), 130);
    const std::string out = TempDir::read(dir.file("run.out"));
    EXPECT_TRUE(has(out, "stopped by SIGINT: 2 of 3 devices finished")) << out;
    EXPECT_TRUE(has(out, "1 not started")) << out;
    // Each JSON line here holds a single brace pair, so two opening braces mean one line for each
    // started device and none for the waiting one. The cancelled devices count as finished in the
    // summary.
    EXPECT_EQ(static_cast<int>(std::count(out.begin(), out.end(), '{')), 2) << out;
    EXPECT_TRUE(has(out, "\"outcome\": \"cancelled\"")) << out;
}

// A loopback port nobody listens on.
int closedPort() {
    // The address is zeroed, so bind gets port 0 and the kernel picks a free one, which
    // getsockname reads back. listen is never called, and the socket is closed before the number
    // is returned.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    // The port is stored in network byte order and has to be converted before it goes on a command
    // line.
    return bound ? ntohs(address.sin_port) : 1;
}

// Each refusal is asked again after a back-off until the device's time-out leaves no room.
TEST_F(FleetCli, ARelayThatTakesNoSessionEndsEachDeviceAsRefused) {
    const std::string file = dir.write("fleet.txt", std::string(kGen2) + "\n" + kGen1 + "\n");
    // No relay is started here, so cli() cannot be used and the whole command line is built by
    // hand.
    const ProgramRun run = runProgram(kCli,
                                      {"--documents", dir.file("Documents"), "--relay",
                                       "127.0.0.1:" + std::to_string(closedPort()), "fleet", file,
                                       "identify", "--json", "--timeout", "2"},
                                      {"HOME=" + dir.str()}, dir.str());
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const auto lines = byCode(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    for (const auto& [code, line] : lines) {
        EXPECT_EQ(line["outcome"].text, "refused") << code;
        EXPECT_FALSE(line["error"].text.empty()) << code;
    }
}

// A made-up fleet with offline, login-refusing and upload-failing devices behind a relay that
// serves four sessions of one client: every device has one line, the devices with a behaviour
// fail with it and the others succeed; no device ends refused, since the run backs off and
// keeps to the sessions the relay takes.
TEST_F(FleetCli, AGeneratedFleetBehindASessionLimit) {
    // The same arguments serve the listing and the relay itself; the fixed seed makes both produce
    // the same devices, so the listing can predict each result.
    const std::vector<std::string> fleet{"--devices",           "40",   "--seed",         "11",
                                         "--offline-share",     "0.05", "--refuse-share", "0.05",
                                         "--fail-upload-share", "0.05", "--max-sessions", "4"};
    std::vector<std::string> args{"--port", "0"};
    args.insert(args.end(), fleet.begin(), fleet.end());
    const std::string listed = RelaySimProcess::deviceList(args);
    std::string codes, passwords;
    std::map<std::string, std::string> behaviour;
    std::istringstream lines(listed);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string code, password, generation, what;
        // A line has a code, a password, a generation and, for some devices, a behaviour. With
        // three words what stays empty, which marks a device that must succeed.
        words >> code >> password >> generation >> what;
        if (code.empty()) continue;
        codes += code + "\n";
        passwords += code + " " + password + "\n";
        behaviour[code] = what;
    }
    // The map has one entry for each distinct code, so this also shows that no code was listed
    // twice.
    ASSERT_EQ(behaviour.size(), 40u) << listed;
    // startRelay is not used because it would add its three standard devices to the generated
    // ones.
    relay = std::make_unique<RelaySimProcess>(args);
    ASSERT_GT(relay->port(), 0) << relay->firstLine();
    const std::string file = dir.write("fleet.txt", codes);
    const std::string secrets = dir.write("passwords.txt", passwords);
    ::chmod(secrets.c_str(), 0600);

    // Sixteen jobs against four sessions make the run ask for more than the relay takes.
    const ProgramRun run = cli({"fleet", file, "backup", "--json", "--jobs", "16", "--passwords",
                                secrets, "--out", dir.file("backups")});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const auto results = byCode(run.out);
    ASSERT_EQ(results.size(), 40u) << run.out;
    int failed = 0;
    for (const auto& [code, line] : results) {
        EXPECT_NE(line["outcome"].text, "refused") << code << ": " << run.out;
        EXPECT_EQ(line["ok"].boolean, behaviour.at(code).empty())
            << code << " " << behaviour.at(code);
        failed += line["ok"].boolean ? 0 : 1;
    }
    // 0.05 of 40 devices is 2, and with three behaviours that makes 6. The loop only shows that
    // results agree with the listing; this shows that the listing had the failing devices at all.
    EXPECT_EQ(failed, 6) << "2 of each behaviour";
}

// A device the relay never answers for holds its own slot until its time-out, and nothing
// else: the devices after it run in the other slot and finish first.
TEST_F(FleetCli, AHangingDeviceEndsByItsTimeoutWithoutHoldingTheOthers) {
    constexpr const char* kSilent = "8101AB";
    startRelay({"--device", std::string(kSilent) + ",silent,password=4321"});
    // The silent device comes first, so it takes one of the two slots at once and the other two
    // devices share the second.
    const std::string file =
        dir.write("fleet.txt", std::string(kSilent) + "\n" + kGen2 + "\n" + kGen1 + "\n");
    const ProgramRun run = cli({"fleet", file, "identify", "--json", "--jobs", "2", "--timeout",
                                "5", "--passwords", passwordsFile(0600)});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // byCode would lose the order of the lines, and the order is the point here: a line appears
    // when its device ends, so the silent one must be last.
    const auto values = parseJsonLines(run.out);
    ASSERT_TRUE(values && values->size() == 3u) << run.out;
    EXPECT_EQ((*values)[0]["outcome"].text, "ok") << run.out;
    EXPECT_EQ((*values)[1]["outcome"].text, "ok") << run.out;
    EXPECT_EQ((*values)[2]["code"].text, kSilent) << run.out;
    EXPECT_EQ((*values)[2]["outcome"].text, "timeout") << run.out;
}

TEST_F(FleetCli, WrongCommandLinesAreUsageErrors) {
    startRelay();
    const std::string file = dir.write("fleet.txt", std::string(kGen2) + "\n");
    // In turn: no action, an unknown action, a shard number above the shard count, no jobs, --out
    // with an action that stores nothing, --port with fleet, and a relay without a port. The first
    // element names its type so that the compiler can deduce the type of the list.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"fleet", file},
          {"fleet", file, "erase"},
          {"fleet", file, "identify", "--shard", "3/2"},
          {"fleet", file, "identify", "--jobs", "0"},
          {"fleet", file, "status", "--out", dir.str()},
          {"fleet", file, "identify", "--port", "1"},
          {"fleet", file, "identify", "--relay", "nowhere"}}) {
        const ProgramRun run = cli(args);
        // Exit code 2 marks a wrong command line, as opposed to 1 for a run in which a device
        // failed. cli() works on a copy, so args.back() still names the case.
        EXPECT_EQ(run.exitCode, 2) << args.back() << ": " << run.err;
        EXPECT_TRUE(has(run.err, "error: ")) << run.err;
    }
}

}  // namespace
}  // namespace ostrel::test
