// ostrel-cli as a user runs it, against ostrel-devsim on a pseudo-terminal: exit codes, the
// identification on standard output, files written, values that reach the device.
#include "ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <filesystem>

namespace ostrel::test {
namespace {

namespace fs = std::filesystem;

// OSTREL_PROGRAM_DIR has to name the directory that holds both built programs, since these tests
// start them as separate processes.
const std::string kCli = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-cli";
const std::string kDevsim = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-devsim";

// Each test gets its own directory, device and stored configuration, so no test sees what another
// one wrote. startDevice() has to run before onDevice(), because it sets the link that onDevice()
// passes as the port.
class CliDialogueTest : public ::testing::Test {
protected:
    // Starts a simulated device of the generation with its own password and stored configuration.
    void startDevice(int generation, const std::string& password,
                     const std::vector<std::string>& extra = {}) {
        // The generation is part of the names: generation 2 gives "device2" for the link and
        // "devsim2.ini" for the stored configuration.
        link = dir.file("device" + std::to_string(generation));
        std::vector<std::string> args{
            "--generation",  std::to_string(generation),
            "--link",        link,
            "--password",    password,
            "--config",      dir.file("devsim" + std::to_string(generation) + ".ini"),
            "--reset-delay", "300"};
        // Extra options go last, for example "--fault" with "unplug:6".
        args.insert(args.end(), extra.begin(), extra.end());
        // The simulator's output goes to a file, so that the check below can show it when the link
        // never appears.
        device = std::make_unique<BackgroundProgram>(kDevsim, args, dir.file("devsim.out"));
        ASSERT_TRUE(device->started());
        // The link appears some time after the process has started. Without this wait the first
        // command could run before there is a port to open.
        ASSERT_TRUE(waitForPath(link)) << TempDir::read(dir.file("devsim.out"));
    }
    ProgramRun cli(std::vector<std::string> args) {
        // These options go in front of the command, which the parser allows. With HOME and
        // XDG_CONFIG_HOME also pointing into the test's directory, a run does not pick up the
        // settings of whoever runs the tests.
        args.insert(args.begin(), {"--documents", dir.file("Documents"), "--timeout", "20"});
        return runProgram(
            kCli, args, {"HOME=" + dir.str(), "XDG_CONFIG_HOME=" + dir.file(".config")}, dir.str());
    }
    ProgramRun onDevice(std::vector<std::string> args, const std::string& password) {
        // Appended behind the caller's words, so those must not contain "--", after which the port
        // and password would count as plain arguments.
        args.insert(args.end(), {"--port", link, "--password", password});
        return cli(std::move(args));
    }
    // Lies below the directory that cli() passes as --documents; the two paths have to agree.
    std::string autoSaveDir() const { return dir.file("Documents/OSTREL/QXF/AutoSave"); }

    // Members are destroyed in reverse order, so the device goes before the directory whose files
    // it uses. Keep dir declared first.
    TempDir dir;
    std::string link;
    std::unique_ptr<BackgroundProgram> device;
};

TEST_F(CliDialogueTest, SecondGenerationReadWriteDefaultsAndReset) {
    startDevice(2, "4321");

    ProgramRun id = onDevice({"identify"}, "4321");
    ASSERT_EQ(id.exitCode, 0) << id.err;
    EXPECT_NE(id.out.find("main_version: 2\n"), std::string::npos) << id.out;
    EXPECT_NE(id.out.find("device_id: QX-"), std::string::npos) << id.out;
    ProgramRun json = onDevice({"identify", "--json"}, "4321");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.rfind("{\"main_version\": 2, \"device_id\": \"QX-", 0), 0u) << json.out;
    EXPECT_EQ(json.out.back(), '\n');

    ProgramRun wrong = onDevice({"identify"}, "nope");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("Wrong device password!"), std::string::npos) << wrong.err;
    EXPECT_EQ(wrong.out, "");

    const std::string qxf = dir.file("read.qxf"), plain = dir.file("read.ini");
    ProgramRun read = onDevice({"read", "-o", qxf, "--plain", plain}, "4321");
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_NE(read.err.find("Read device is successful"), std::string::npos);
    const std::string text = TempDir::read(plain);
    ProgramRun decoded = cli({"qxf", "decode", qxf});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    EXPECT_EQ(decoded.out, text);
    bool autosaved = false;
    for (const auto& entry : fs::directory_iterator(autoSaveDir()))
        autosaved |= entry.path().filename().string().rfind("QX-", 0) == 0;
    EXPECT_TRUE(autosaved);

    // A changed value goes to the device only when the question is answered yes.
    const std::string before = "\r\nname=OSTREL\r\n";
    const std::size_t at = text.find(before);
    ASSERT_NE(at, std::string::npos) << text.substr(0, 200);
    std::string changed = text;
    changed.replace(at, before.size(), "\r\nname=CLITEST\r\n");
    const std::string changedQxf = dir.file("changed.qxf");
    ASSERT_EQ(cli({"qxf", "encode", dir.write("changed.ini", changed), "-o", changedQxf}).exitCode,
              0);
    // Without --yes and without a terminal the question is refused with an error line that
    // names it and the flag, and nothing is written.
    ProgramRun unconfirmed = onDevice({"write", changedQxf}, "4321");
    EXPECT_EQ(unconfirmed.exitCode, 1);
    EXPECT_NE(unconfirmed.err.find("error: Write device: Are you sure you are modifying the "
                                   "device? Not answered: no terminal to ask; give --yes to "
                                   "answer yes.\n"),
              std::string::npos)
        << unconfirmed.err;
    EXPECT_EQ(unconfirmed.err.find("Write device is successful"), std::string::npos);
    ASSERT_EQ(onDevice({"read", "--plain", plain}, "4321").exitCode, 0);
    EXPECT_NE(TempDir::read(plain).find(before), std::string::npos) << "the device kept its name";
    ProgramRun write = onDevice({"write", changedQxf, "--yes"}, "4321");
    ASSERT_EQ(write.exitCode, 0) << write.err;
    EXPECT_NE(write.err.find("Write device is successful"), std::string::npos);
    ASSERT_EQ(onDevice({"read", "--plain", plain}, "4321").exitCode, 0);
    EXPECT_NE(TempDir::read(plain).find("\r\nname=CLITEST\r\n"), std::string::npos);

    ProgramRun defaults = onDevice({"defaults", "--yes"}, "4321");
    ASSERT_EQ(defaults.exitCode, 0) << defaults.err;
    ASSERT_EQ(onDevice({"read", "--plain", plain}, "4321").exitCode, 0);
    EXPECT_NE(TempDir::read(plain).find(before), std::string::npos);

    ProgramRun reset = onDevice({"reset"}, "4321");
    EXPECT_EQ(reset.exitCode, 0) << reset.err;
}

TEST_F(CliDialogueTest, FirstGenerationRefusesANewerFile) {
    startDevice(1, "1111");
    const std::string v1 = dir.file("v1.qxf");
    ProgramRun read = onDevice({"read", "-o", v1}, "1111");
    ASSERT_EQ(read.exitCode, 0) << read.err;
    ProgramRun decoded = cli({"qxf", "decode", v1});
    // There is no line end in the search text, so any version number that begins with 1 matches.
    EXPECT_NE(decoded.out.find("\r\nver=1"), std::string::npos);

    // Plain text under a .qxf name, with a version far above what the first-generation device
    // reports.
    const std::string newer =
        dir.write("newer.qxf", "[system]\r\nname=X\r\n[DEVICE]\r\nver=2104\r\n");
    // With --yes given, the exit code of 1 cannot come from an unanswered question; it has to come
    // from the version check.
    ProgramRun refused = onDevice({"write", newer, "--yes"}, "1111");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find(
                  "The file version is newer than the connected device, so it cannot be used!"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.err.find("Write device is successful"), std::string::npos);
}

// A run names its port on the command line; the window's choice in init.ini stays as it was,
// and identify reads nothing (no autosave), whatever "Reading after connection" says.
TEST_F(CliDialogueTest, PortOfOneRunIsNotRemembered) {
    startDevice(2, "4321");
    fs::create_directories(dir.file("Documents/OSTREL"));
    // AutoRead=1 would trigger a read on connecting and Port=3 is a choice that could be
    // overwritten, so either mistake would leave a trace.
    const std::string init =
        dir.write("Documents/OSTREL/init.ini", "[SYSTEM]\r\nAutoRead=1\r\n[SERIAL]\r\nPort=3\r\n");
    ProgramRun id = onDevice({"identify"}, "4321");
    ASSERT_EQ(id.exitCode, 0) << id.err;
    // The whole file is compared, so even rewriting it with the same values in another layout
    // would fail.
    EXPECT_EQ(TempDir::read(init), "[SYSTEM]\r\nAutoRead=1\r\n[SERIAL]\r\nPort=3\r\n");
    // A missing directory and an empty one both pass. exists() has to come first, because
    // is_empty() throws on a path that is not there.
    EXPECT_FALSE(fs::exists(autoSaveDir()) && !fs::is_empty(autoSaveDir()))
        << "identify read the configuration";

    // The counterpart to the run above: with --remember the port is written to init.ini.
    ProgramRun remember = cli({"ports", "--remember", "--port", link});
    ASSERT_EQ(remember.exitCode, 0) << remember.err;
    EXPECT_NE(TempDir::read(init).find(link), std::string::npos) << TempDir::read(init);
}

// With "Reading after connection" on, read still asks for the configuration once.
TEST_F(CliDialogueTest, ReadReadsOnce) {
    startDevice(2, "4321");
    fs::create_directories(dir.file("Documents/OSTREL"));
    dir.write("Documents/OSTREL/init.ini",
              "[SYSTEM]\r\nAutoRead=1\r\n[DEBUG]\r\nConsole=1\r\nLog=1\r\n");
    ProgramRun read = onDevice({"read", "--console"}, "4321");
    ASSERT_EQ(read.exitCode, 0) << read.err;
    std::size_t asked = 0;
    // Not a terminal: the console's control bytes are escaped, its line ends kept.
    for (std::size_t at = read.err.find("getconfig\n"); at != std::string::npos;
         at = read.err.find("getconfig\n", at + 1))
        ++asked;
    EXPECT_EQ(asked, 1u) << read.err;
}

// A file that is no configuration is refused before the device is asked anything.
TEST_F(CliDialogueTest, WriteChecksTheFileBeforeConnecting) {
    // The length is given because these are raw bytes: three escapes plus the seven letters of
    // "garbage" make 10. The "g" is no hex digit, so it ends the escape before it.
    const std::string random = dir.write("random.qxf", std::string("\x13\x99\x01garbage", 10));
    // The port does not exist either, so the order of the two checks decides which message
    // appears.
    ProgramRun run = cli({"write", random, "--yes", "--port", dir.file("no-device-needed")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("is not a configuration file"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("No device at"), std::string::npos) << "the port was looked at first";
}

TEST_F(CliDialogueTest, NoDeviceOrNoPortFails) {
    // No waiting: a node that is not there is said at once, with the port's number.
    ProgramRun absent = cli({"identify", "--port", dir.file("nothing-here")});
    EXPECT_EQ(absent.exitCode, 1);
    // The text stops after "(COM" because the number that follows is not fixed by this test.
    EXPECT_NE(absent.err.find("No device at " + dir.file("nothing-here") + " (COM"),
              std::string::npos)
        << absent.err;
    EXPECT_NE(absent.err.find("Is it plugged in? See `ostrel-cli doctor`."), std::string::npos)
        << absent.err;
    EXPECT_EQ(cli({"read", "--port", "COM0"}).exitCode, 1);
    ProgramRun ports = cli({"ports"});
    EXPECT_EQ(ports.exitCode, 0);
}

// The device goes away in the middle of the read: exit 1 with a line that says so.
TEST_F(CliDialogueTest, DeviceGoneDuringTheReadIsSaid) {
    // By the command count laid out in CliSignalTest, a second-generation read logs in with
    // command 5 and asks for the frame with command 6, so the device vanishes at that request.
    startDevice(2, "4321", {"--fault", "unplug:6"});
    ProgramRun read = onDevice({"read"}, "4321");
    EXPECT_EQ(read.exitCode, 1);
    EXPECT_NE(read.err.find("The device went away during the read; nothing was stored."),
              std::string::npos)
        << read.err;
    EXPECT_EQ(read.err.find("Read device is successful"), std::string::npos) << read.err;
}

// The device goes away at the "exit" after a complete, checked configuration: the read has
// stored it, so the command succeeds and says nothing else.
TEST_F(CliDialogueTest, DeviceGoneAtTheLogOutAfterTheReadIsASuccess) {
    startDevice(2, "4321", {"--fault", "unplug:7"});
    ProgramRun read = onDevice({"read", "-o", dir.file("saved.qxf")}, "4321");
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_NE(read.err.find("Read device is successful"), std::string::npos) << read.err;
    EXPECT_EQ(read.err.find("error:"), std::string::npos) << read.err;
    EXPECT_TRUE(fs::exists(dir.file("saved.qxf"))) << read.err;
}

// doctor as the user runs it: the simulated device's node as port 5, nothing to do.
TEST_F(CliDialogueTest, DoctorFindsTheDevicePortAndNothingToDo) {
    startDevice(2, "4321");
    fs::create_directories(dir.file("Documents/OSTREL"));
    fs::create_directories(dir.file("no-usb"));
    // SysfsRoot points to an empty directory, so the result does not depend on the USB devices of
    // the machine running the test. Node5 ties port 5 to the simulated device's link.
    dir.write("Documents/OSTREL/init.ini", "[USB]\r\nSysfsRoot=" + dir.file("no-usb") +
                                               "\r\n[SERIAL]\r\nPort=5\r\nNode5=" + link + "\r\n");
    ProgramRun doctor = cli({"doctor"});
    EXPECT_EQ(doctor.exitCode, 0) << doctor.out << doctor.err;
    EXPECT_NE(doctor.out.find("ok\tCOM5: " + link + " can be opened by"), std::string::npos)
        << doctor.out;
    EXPECT_NE(doctor.out.find("\nAll is well.\n"), std::string::npos) << doctor.out;

    // Held, as a running OSTREL Tool holds it: the doctor says so and needs action.
    const int holder = ::open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    // The lock belongs to this open descriptor, so it shuts out other processes until holder is
    // closed. LOCK_NB makes the call fail at once instead of hanging if someone else has the lock.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    // Both this run and the one after it must finish before holder is closed; their results are
    // kept and checked afterwards.
    ProgramRun held = cli({"doctor", "--json"});
    // A job on the held port fails with the open error's step and then in plain words.
    ProgramRun refused = onDevice({"identify"}, "4321");
    ::close(holder);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("OpenPort()"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find(link + " is held by another program: close the other program"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("See `ostrel-cli doctor`."), std::string::npos) << refused.err;
    // doctor's exit code follows its verdict: 0 when all was well above, 1 now that something
    // needs action.
    EXPECT_EQ(held.exitCode, 1) << held.out;
    EXPECT_NE(held.out.find("\"verdict\": \"action\", \"finding\": \"" + link +
                            " is held by another program\""),
              std::string::npos)
        << held.out;
}

}  // namespace
}  // namespace ostrel::test
