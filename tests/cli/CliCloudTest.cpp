// ostrel-cli --cloud CODE against the simulated relay program on loopback, for each device
// generation: identify, status, events, reset, sim and upgrade --relay-firmware, with the
// exit codes and --json shapes of the USB commands; the admin user's permission as a question;
// and the command lines it refuses before anything runs.
#include "ChildProcess.h"
#include "JsonReader.h"
#include "support/RelaySimProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace ostrel::test {
namespace {

// Runs the real command-line program as a child process and judges it by exit code, standard
// output and standard error. The parameterised fixture starts one relay per test, and each cloud
// run in that test talks to the same relay, so state set by one command is there for the next. A
// test therefore calls startRelay first, since the cli helper takes the port from the running
// relay. The last test needs no relay: its command lines must fail while they are being checked.
const std::string kCli = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-cli";
// The last digits are check digits: the refused-lines test changes only the final C to D and
// expects an error. A new code here must satisfy that check too.
constexpr const char* kCode = "5A0E93EC";

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Counts line ends, not lines: a last line without its newline is not counted, so an exact count
// also shows that the output ends properly.
long lines(const std::string& text) {
    return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
}

class CliCloud : public ::testing::TestWithParam<int> {
protected:
    // deviceMore is glued to the device description, so it must start with a comma, as in
    // ",admin=needed"; more holds separate relay arguments such as "--fault", "stall". Port 0 lets
    // the system choose a free port, which keeps parallel runs from colliding. It returns void
    // because ASSERT_GT can be used only in such a function.
    void startRelay(const std::string& deviceMore = "", std::vector<std::string> more = {}) {
        std::vector<std::string> args{"--port",
                                      "0",
                                      "--reset-delay",
                                      "100",
                                      "--firmware-step",
                                      "20",
                                      "--firmware",
                                      "PB10;ostrel-2.10.xtf",
                                      "--device",
                                      std::string(kCode) + ",gen=" + std::to_string(GetParam()) +
                                          ",password=4321" + deviceMore};
        args.insert(args.end(), more.begin(), more.end());
        relay = std::make_unique<RelaySimProcess>(args);
        ASSERT_GT(relay->port(), 0) << relay->firstLine();
    }
    ProgramRun cli(std::vector<std::string> args, const std::string& password = "4321") {
        args.insert(args.begin(),
                    {"--documents", dir.file("Documents"), "--timeout", "20", "--cloud", kCode,
                     "--relay", "127.0.0.1:" + std::to_string(relay->port())});
        args.insert(args.end(), {"--password", password});
        return runProgram(kCli, args, {"HOME=" + dir.str(), "TZ=UTC"}, dir.str());
    }

    // Shared by the runs of one test, so a file saved by one command can be named in the next.
    TempDir dir;
    std::unique_ptr<RelaySimProcess> relay;
};

TEST_P(CliCloud, IdentifyAsTextAndJson) {
    startRelay();
    const ProgramRun text = cli({"identify"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The newline closes the number: without it, "main_version: 1" would also match a version 12.
    EXPECT_TRUE(has(text.out, "main_version: " + std::to_string(GetParam()) + "\n")) << text.out;
    EXPECT_TRUE(has(text.out, "device_id: QX")) << text.out;
    EXPECT_TRUE(has(text.out, "serial_number: OST" + std::to_string(GetParam()))) << text.out;

    const ProgramRun json = cli({"identify", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // The object must be a single line, so that scripts can read the output line by line.
    EXPECT_EQ(lines(json.out), 1);
    const auto object = parseJson(json.out);
    ASSERT_TRUE(object && object->is(JsonValue::Kind::Object)) << json.out;
    EXPECT_EQ((*object)["main_version"].number, GetParam());
    EXPECT_EQ((*object)["imei"].text.empty(), false) << json.out;
}

TEST_P(CliCloud, ReadChangeAndWriteBackThroughTheRelay) {
    startRelay();
    const std::string qxf = dir.file("site.qxf");
    const ProgramRun read = cli({"read", "-o", qxf, "--json"});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const auto readRecord = parseJson(read.out);
    ASSERT_TRUE(readRecord && readRecord->is(JsonValue::Kind::Object)) << read.out;
    EXPECT_EQ((*readRecord)["main_version"].number, GetParam());
    // The files carry the device reached through the relay, not the idle USB link's blank one.
    const std::string deviceId = (*readRecord)["device_id"].text;
    // rfind with position 0 matches only at the start, so this asks for the prefix, not for "QX-"
    // somewhere in the text.
    ASSERT_EQ(deviceId.rfind("QX-", 0), 0u) << read.out;
    const std::string autosave = (*readRecord)["autosave"].text;
    EXPECT_TRUE(has(autosave, "/QXF/AutoSave/" + deviceId + "_")) << autosave;
    // Decoding works on a file alone, so it bypasses the cli helper, which would add the cloud
    // link and password.
    const ProgramRun decoded =
        runProgram(kCli, {"qxf", "decode", qxf, "--documents", dir.file("Documents")},
                   {"HOME=" + dir.str(), "TZ=UTC"}, dir.str());
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    EXPECT_TRUE(has(decoded.out, "[DEVICE]")) << decoded.out;
    EXPECT_TRUE(has(decoded.out, deviceId)) << decoded.out;

    // No output file is named: the change is made in qxf itself, which the writes below then send.
    const ProgramRun set =
        runProgram(kCli, {"set", qxf, "1001=Depot 9"}, {"HOME=" + dir.str(), "TZ=UTC"}, dir.str());
    ASSERT_EQ(set.exitCode, 0) << set.err;
    const ProgramRun refused = cli({"write", qxf});
    EXPECT_EQ(refused.exitCode, 1) << "a write is confirmed with --yes";
    const ProgramRun write = cli({"write", qxf, "--yes", "--json"});
    ASSERT_EQ(write.exitCode, 0) << write.err;
    const auto writeRecord = parseJson(write.out);
    ASSERT_TRUE(writeRecord && writeRecord->is(JsonValue::Kind::Object)) << write.out;
    EXPECT_TRUE((*writeRecord)["changed"].boolean) << write.out;

    // The relay kept what was written: a second read shows it.
    const std::string plain = dir.file("again.ini");
    // New file names keep this result apart from the edited qxf, so "Depot 9" can only have come
    // back from the device.
    const ProgramRun again = cli({"read", "-o", dir.file("again.qxf"), "--plain", plain});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(has(TempDir::read(plain), "Depot 9")) << TempDir::read(plain);
}

TEST_P(CliCloud, StatusAndEventsAsTheUsbCommandsPrintThem) {
    startRelay();
    const ProgramRun status = cli({"status"});
    ASSERT_EQ(status.exitCode, 0) << status.err;
    EXPECT_TRUE(has(status.out, "System status\n")) << status.out;
    EXPECT_TRUE(has(status.out, "  Power: 12.1 (OK)\n")) << status.out;

    const ProgramRun json = cli({"status", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto record = parseJson(json.out);
    ASSERT_TRUE(record && record->is(JsonValue::Kind::Object)) << json.out;
    // The voltage stays text while its state is a number: the 1 here goes with the "(OK)" of the
    // text form.
    EXPECT_EQ((*record)["power"].text, "12.1");
    EXPECT_EQ((*record)["power_state"].number, 1);

    const ProgramRun events = cli({"events"});
    ASSERT_EQ(events.exitCode, 0) << events.err;
    EXPECT_EQ(lines(events.out), 6) << events.out;  // the titles and five events
    EXPECT_TRUE(has(events.out, "Burglary Restore")) << events.out;

    const ProgramRun eventsJson = cli({"events", "--json"});
    ASSERT_EQ(eventsJson.exitCode, 0) << eventsJson.err;
    // JSON has no title line, so five events give five lines against six in the text form.
    EXPECT_EQ(lines(eventsJson.out), 5) << eventsJson.out;
    // The output is one object per line, not one document, so only the part before the first
    // newline is parsed.
    const auto first = parseJson(eventsJson.out.substr(0, eventsJson.out.find('\n')));
    ASSERT_TRUE(first && first->is(JsonValue::Kind::Object)) << eventsJson.out;
    EXPECT_EQ((*first)["code"].text, "1602");
}

TEST_P(CliCloud, ResetSimAndRelayUpgrade) {
    startRelay();
    const ProgramRun reset = cli({"reset", "--json"});
    ASSERT_EQ(reset.exitCode, 0) << reset.err;
    // Compared whole: with --json the human message goes to standard error and leaves standard
    // output parseable.
    EXPECT_EQ(reset.out, "{\"ok\": true}\n");
    EXPECT_TRUE(has(reset.err, "The device was reset")) << reset.err;

    const ProgramRun sim = cli({"sim", "2", "--json"});
    ASSERT_EQ(sim.exitCode, 0) << sim.err;
    EXPECT_EQ(sim.out, "{\"ok\": true, \"sim\": 2}\n");
    EXPECT_TRUE(has(sim.err, "SIM #2 selected")) << sim.err;

    const ProgramRun upgrade = cli({"upgrade", "--relay-firmware"});
    ASSERT_EQ(upgrade.exitCode, 0) << upgrade.err;
    // PB10 is the part before the semicolon in the relay's --firmware argument. The percentages
    // are samples of the progress, so further steps between them would not fail the test.
    for (const char* line :
         {"Last firmware: PB10\n", "Copy firmware file 0%\n", "Copy firmware file 60%\n",
          "Copy firmware file 100%\n", "Firmware copy is successful, upgrade in progess...\n"})
        EXPECT_TRUE(has(upgrade.err, line)) << line << "\n" << upgrade.err;
}

TEST_P(CliCloud, FailuresEndWithAnErrorLineAndExitOne) {
    startRelay(",admin=needed");
    // Nobody to ask the admin question: it is refused and says how to answer it.
    const ProgramRun asked = cli({"identify"});
    EXPECT_EQ(asked.exitCode, 1);
    EXPECT_TRUE(has(asked.err, "error: Device Connect: Permission must be requested")) << asked.err;
    EXPECT_TRUE(has(asked.err, "--yes")) << asked.err;
    const ProgramRun granted = cli({"identify", "--yes"});
    EXPECT_EQ(granted.exitCode, 0) << granted.err;

    // --yes answers the permission question, so the password is what remains to fail.
    const ProgramRun wrong = cli({"identify", "--yes"}, "1111");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(has(wrong.err, "error: Wrong device password!")) << wrong.err;
    const ProgramRun wrongJson = cli({"status", "--yes", "--json"}, "1111");
    EXPECT_EQ(wrongJson.exitCode, 1);
    // A failed --json run still prints an object on standard output, so a script can parse the
    // outcome either way.
    const auto outcome = parseJson(wrongJson.out);
    ASSERT_TRUE(outcome && outcome->is(JsonValue::Kind::Object)) << wrongJson.out;
    EXPECT_FALSE((*outcome)["ok"].boolean);
}

TEST_P(CliCloud, RelayThatNeverAnswersEndsTheCommand) {
    // The empty first argument leaves the device as usual; the fault belongs to the relay. The cli
    // helper's --timeout 20 applies to this run as well.
    startRelay("", {"--fault", "stall"});
    const ProgramRun stalled = cli({"identify"});
    EXPECT_EQ(stalled.exitCode, 1);
    EXPECT_TRUE(has(stalled.err, "error: ")) << stalled.err;
}

// Each TEST_P above runs twice, with GetParam() 1 and 2, under names ending in Gen1 and Gen2. Test
// names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Generations, CliCloud, ::testing::Values(1, 2),
                         [](const auto& info) { return "Gen" + std::to_string(info.param); });

// Command lines refused before anything runs: exit 2 with the reason.
struct RefusedLine {
    std::vector<std::string> args;
    // A fragment looked for anywhere in standard error, so it need not be the whole message.
    const char* reason;
};

TEST(CliCloudOptions, RefusedCommandLinesSayWhy) {
    // Each line breaks one rule. The codes have a non-hex digit, a wrong check digit or five
    // digits instead of eight; the relay addresses lack a port or exceed 65535, the highest TCP
    // port.
    const RefusedLine cases[] = {
        {{"--cloud", "5A0E93EX", "identify"}, "error: Device ID has only HEX digits"},
        {{"--cloud", "5A0E93ED", "identify"}, "check digits"},
        {{"--cloud", "5A0E9", "identify"}, "8 hexadecimal digits"},
        {{"--cloud", "5A0E93EC", "--relay", "127.0.0.1", "identify"}, "HOST:PORT"},
        {{"--cloud", "5A0E93EC", "--relay", "127.0.0.1:70000", "identify"}, "HOST:PORT"},
        {{"--relay", "127.0.0.1:4000", "identify"}, "--relay needs --cloud"},
        {{"--cloud", "5A0E93EC", "--port", "5", "identify"}, "two links"},
        {{"--cloud", "5A0E93EC", "ports"}, "ports is not offered through the cloud relay"},
        {{"--cloud", "5A0E93EC", "upgrade", "fw.xtf"}, "needs --relay-firmware"},
        {{"upgrade", "--relay-firmware"}, "--relay-firmware needs --cloud"},
    };
    TempDir dir;
    for (const RefusedLine& c : cases) {
        const ProgramRun run = runProgram(kCli, c.args, {"HOME=" + dir.str()}, dir.str());
        // Exit 2 sets a refused command line apart from exit 1, which the tests above expect when
        // a command fails while running.
        EXPECT_EQ(run.exitCode, 2) << c.reason;
        EXPECT_TRUE(has(run.err, c.reason)) << c.reason << "\n" << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

}  // namespace
}  // namespace ostrel::test
