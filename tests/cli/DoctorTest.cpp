// ostrel-cli doctor on a temporary program folder and working directory, with a pseudo-terminal
// as the device's port (a USB device of a fake sysfs tree whose node is that terminal): each
// fault shows as a finding that needs action, with what to do, and sets the exit code.
#include "cli/DoctorChecks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

namespace ostrel::cli {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

constexpr int kPort = 5;

// The far end of a device port: a pseudo-terminal whose slave nobody has open.
class PseudoTerminal {
public:
    // The slave's name stays empty when a step fails. The slave can be opened only after grantpt()
    // and unlockpt(), so the name is taken last, and it is copied at once because ptsname()
    // returns a static buffer.
    PseudoTerminal() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
            m_slave = ::ptsname(m_master);
    }
    // The slave works only while the master is open, so this object has to outlive each check that
    // opens the node.
    ~PseudoTerminal() {
        if (m_master >= 0) ::close(m_master);
    }
    // A copy would close the same descriptor a second time.
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    const std::string& slave() const { return m_slave; }

private:
    int m_master = -1;
    std::string m_slave;
};

// Holds the node as the tool does while connected: open with an exclusive lock.
class PortHolder {
public:
    // O_NOCTTY keeps the node from becoming the test's controlling terminal, and O_NONBLOCK keeps
    // open() from waiting for a carrier.
    explicit PortHolder(const std::string& node)
        : m_fd(::open(node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {
        // An flock() lock belongs to the open file description, not to the process. A second
        // open() of the node within this same test process therefore meets the lock as a stranger
        // would.
        if (m_fd >= 0) ::flock(m_fd, LOCK_EX | LOCK_NB);
    }
    ~PortHolder() {
        // Closing the descriptor also gives up the lock, so the holder must live until the doctor
        // has run.
        if (m_fd >= 0) ::close(m_fd);
    }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

private:
    int m_fd;
};

// Public: the fault table's steps arrange the fixture.
class DoctorTest : public ::testing::Test {
public:
    DoctorTest() {
        // copy_file() does not create missing folders, so prog has to exist first.
        fs::create_directories(dir.file("prog"));
        fs::copy_file(std::string(OSTREL_PROGRAM_DIR) + "/defaults.ini",
                      dir.file("prog/defaults.ini"));
        // The tests work on copies, so a fault case can garble or delete data.db without harming
        // the built program or the next test.
        fs::copy_file(std::string(OSTREL_PROGRAM_DIR) + "/data.db", dir.file("prog/data.db"));
        // Needs dir and terminal, which are members and so already constructed when this body
        // runs.
        addUsbDevice();
        // An installer's user, not root: root may open every node.
        environment.user = {4242, {4242}, "installer"};
        // The function looks into denied at the time of the call, so a path added after
        // construction still counts. It answers with an errno value, 0 meaning that access is
        // granted.
        environment.access = [this](const std::string& path) {
            return denied.count(path) != 0 ? EACCES : 0;
        };
    }

    // One OSTREL device in a fake sysfs tree; its node is the pseudo-terminal.
    void addUsbDevice() {
        // The interface folder lies inside the device folder, as in the real sysfs: the driver
        // link belongs to the interface, the ids and the product name to its parent.
        const fs::path usb = dir.path() / "sys/devices/usb1/1-1", iface = usb / "1-1:1.0";
        fs::create_directories(iface);
        fs::create_directories(dir.path() / "sys/bus/usb/drivers/cdc_acm");
        // The driver's name is the last part of the link's target, here cdc_acm, which the report
        // is expected to show.
        fs::create_symlink(dir.path() / "sys/bus/usb/drivers/cdc_acm", iface / "driver");
        dir.write("sys/devices/usb1/1-1/idVendor", "04d8\n");
        dir.write("sys/devices/usb1/1-1/idProduct", "0057\n");
        dir.write("sys/devices/usb1/1-1/product", "OSTREL\n");
        fs::create_directories(dir.path() / "sys/class/tty/ttyACM0");
        // Leads from the tty to its USB interface; the ids are then one folder further up.
        fs::create_symlink(iface, dir.path() / "sys/class/tty/ttyACM0/device");
        // DEVNAME is relative to /dev: a slave /dev/pts/3 is written as pts/3. The tty is thus
        // called ttyACM0 in the tree while its node is the pseudo-terminal.
        const std::string devName = terminal.slave().substr(std::string("/dev/").size());
        dir.write("sys/class/tty/ttyACM0/uevent", "MAJOR=136\nMINOR=0\nDEVNAME=" + devName + "\n");
    }

    // The serial lines come last, so a case can append further keys to [SERIAL], or pass an empty
    // string to leave the section without any.
    std::string initIni(const std::string& serial) const {
        return "[USB]\r\nSysfsRoot=" + dir.file("sys") + "\r\n[SERIAL]\r\n" + serial;
    }
    // With kPort 5 and a slave /dev/pts/3 this gives Port=5 and Node5=/dev/pts/3. The fault table
    // and the JSON test spell out COM5, so they have to change together with kPort.
    std::string portLines() const {
        return "Port=" + std::to_string(kPort) + "\r\nNode" + std::to_string(kPort) + "=" +
               terminal.slave() + "\r\n";
    }

    // Runs the checks after the start-up of a command; documents: the documents folder.
    int doctor(const std::string& init, std::string documents = {}, bool json = false) {
        if (documents.empty()) documents = dir.file("docs");
        // The error code keeps create_directories() from throwing when the documents folder lies
        // below a plain file. The stream then fails quietly as well, and the checks run without an
        // init.ini.
        std::error_code ec;
        fs::create_directories(documents + "/OSTREL", ec);
        // The unnamed stream is closed at the end of this statement, so the text is on the disk
        // before the start-up reads it.
        std::ofstream(documents + "/OSTREL/init.ini") << init;
        StartUpOptions options;
        options.programDir = dir.file("prog");
        options.documentsDir = documents;
        // Replaces the earlier findings, so a pointer got from find() is not valid after another
        // run.
        findings = runDoctorChecks(runStartUp(options), environment);
        report.str({});
        return printDoctorReport(findings, json, report);
    }

    // The finding of the check whose text holds the words.
    const DoctorFinding* find(const std::string& check, const std::string& words) const {
        // The first match wins, and a part of the finding's text is enough; the check's name has
        // to match in full.
        for (const DoctorFinding& f : findings)
            if (f.check == check && f.finding.find(words) != std::string::npos) return &f;
        return nullptr;
    }
    int actions() const {
        int n = 0;
        for (const DoctorFinding& f : findings) n += f.verdict == Verdict::Action ? 1 : 0;
        return n;
    }

    TempDir dir;
    PseudoTerminal terminal;
    DoctorEnvironment environment;
    // Paths are compared as plain strings, so an entry must be spelled just as the checks ask for
    // it.
    std::set<std::string> denied;
    std::vector<DoctorFinding> findings;
    std::ostringstream report;
};

TEST_F(DoctorTest, AllWellWithTheDeviceOnItsPort) {
    ASSERT_FALSE(terminal.slave().empty());
    EXPECT_EQ(doctor(initIni(portLines())), 0) << report.str();
    EXPECT_EQ(actions(), 0) << report.str();
    const std::string com = "COM" + std::to_string(kPort);
    EXPECT_NE(find("version", "ostrel-cli v"), nullptr);
    EXPECT_NE(find("working directory", "is writable"), nullptr) << report.str();
    EXPECT_NE(find("data.db", "passes the integrity check"), nullptr) << report.str();
    EXPECT_NE(find("credentials", "the default passwords apply"), nullptr) << report.str();
    EXPECT_NE(find("init.ini [SERIAL]", "9600 baud, 8 data bits, no parity, 1 stop bit"), nullptr);
    EXPECT_NE(find("init.ini [SERIAL]", com + " is " + terminal.slave()), nullptr);
    // The USB device with its driver and ids, and the port number its node is used as.
    EXPECT_NE(find("serial port", "ttyACM0: driver cdc_acm, USB 04d8:0057 \"OSTREL\", " + com +
                                      " is " + terminal.slave()),
              nullptr)
        << report.str();
    // Holds because the fixture opens the master only; the slave is neither open nor locked.
    EXPECT_NE(find(com, "can be opened by installer and nobody holds it"), nullptr);
    EXPECT_NE(report.str().find("\nAll is well.\n"), std::string::npos) << report.str();
}

// Each fault a user meets in the field, what the doctor says about it and what it advises.
struct FaultCase {
    // Becomes the suffix of the test's name, where GoogleTest accepts no spaces or punctuation.
    const char* name;
    std::function<std::string(DoctorTest&)> arrange;  // gives init.ini's [SERIAL] lines
    const char* check;
    const char* finding;
    const char* todo;
};

class DoctorFaultTest : public DoctorTest, public ::testing::WithParamInterface<FaultCase> {
public:
    // Kept in the fixture so that the lock lasts beyond arrange(). As a member of the derived
    // class it is destroyed before the terminal of the base.
    std::unique_ptr<PortHolder> holder;
    // Empty stands for doctor()'s own folder, docs in the temporary directory.
    std::string documents;
};

TEST_P(DoctorFaultTest, NeedsActionAndSaysWhatToDo) {
    ASSERT_FALSE(terminal.slave().empty());
    const FaultCase& c = GetParam();
    // A statement of its own, because arrange() may set documents: inside the doctor() call the
    // order in which the arguments are evaluated would not be fixed.
    const std::string serial = c.arrange(*this);
    EXPECT_EQ(doctor(initIni(serial), documents), 1) << report.str();
    const DoctorFinding* f = find(c.check, c.finding);
    // Has to stop the test here, as the lines below dereference the finding.
    ASSERT_NE(f, nullptr) << report.str();
    EXPECT_EQ(f->verdict, Verdict::Action);
    EXPECT_NE(f->todo.find(c.todo), std::string::npos) << f->todo;
    EXPECT_NE(report.str().find("ACTION\t" + f->check + ": " + f->finding + "\n\t  what to do: "),
              std::string::npos)
        << report.str();
}

void garblePages(const std::string& path) {
    // Opening for both reading and writing keeps the existing content; output alone would truncate
    // the file.
    std::fstream db(path, std::ios::in | std::ios::out | std::ios::binary);
    db.seekp(4096 * 2);  // past the header page: the file still looks like a database
    // Overwrites the bytes 8192 to 20479, that is three blocks of 4096 after the first two.
    db << std::string(4096 * 3, '\x5a');
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DoctorFaultTest,
    ::testing::Values(
        FaultCase{"PortHeldByAnotherProgram",
                  [](DoctorTest& t) {
                      // arrange takes the base class because FaultCase is defined before
                      // DoctorFaultTest. The cast holds since only tests of DoctorFaultTest run
                      // this table.
                      static_cast<DoctorFaultTest&>(t).holder =
                          std::make_unique<PortHolder>(t.terminal.slave());
                      return t.portLines();
                  },
                  "COM5", "is held by another program", "close the other program"},
        FaultCase{"NotInTheNodesGroup",
                  [](DoctorTest& t) {
                      ::chmod(t.terminal.slave().c_str(), 0660);
                      // The refusal comes from denied; the mode set above steers the advice. With
                      // 0660 the group may open the node, so joining it helps.
                      t.denied.insert(t.terminal.slave());
                      return t.portLines();
                  },
                  "COM5", "installer may not open", "sudo usermod -aG "},
        FaultCase{"NodeOnlyForItsOwner",
                  [](DoctorTest& t) {
                      ::chmod(t.terminal.slave().c_str(), 0600);
                      // With 0600 the group has no rights either, so the advice expected is the
                      // udev rules instead of a group.
                      t.denied.insert(t.terminal.slave());
                      return t.portLines();
                  },
                  "COM5", "mode 0600", "install the udev rules"},
        FaultCase{"ChosenPortNotThere", [](DoctorTest&) { return std::string("Port=7\r\n"); },
                  "init.ini [SERIAL]", "Port=7: COM7 is /dev/ttyACM6, which is not there",
                  "ostrel-cli ports --remember --port N"},
        FaultCase{"LineSettingOutOfRange",
                  [](DoctorTest& t) { return t.portLines() + "Data=9\r\n"; }, "init.ini [SERIAL]",
                  "Data=9 is not 5 to 8", "init.ini"},
        FaultCase{"NoDevicePort",
                  [](DoctorTest& t) {
                      // The USB device itself stays in the tree; without its tty there is no port
                      // to offer. The empty text below also leaves no chosen port in init.ini.
                      fs::remove_all(t.dir.path() / "sys/class/tty");
                      return std::string();
                  },
                  "serial port", "no device port found", "plug the device in"},
        FaultCase{"DatabaseWithDamagedPages",
                  [](DoctorTest& t) {
                      garblePages(t.dir.file("prog/data.db"));
                      return t.portLines();
                  },
                  "data.db", "fails the integrity check", "install the program again"},
        FaultCase{"NoDatabaseInTheProgramFolder",
                  [](DoctorTest& t) {
                      fs::remove(t.dir.file("prog/data.db"));
                      return t.portLines();
                  },
                  "data.db", "has no data.db", "install the program again"},
        FaultCase{"CredentialsOfAnotherKey",
                  [](DoctorTest& t) {
                      // This is the folder doctor() uses by default, so the file is in place
                      // before the start-up runs.
                      t.dir.write("docs/OSTREL/system.def", std::string(32, '\x17'));
                      return t.portLines();
                  },
                  "credentials", "does not decipher to credentials", "passwords again"},
        FaultCase{"CredentialsNotReadable",
                  [](DoctorTest& t) {
                      // write() gives back the path, which goes straight into denied. The file's
                      // own mode is left alone, and "Permission denied" is the system's text for
                      // EACCES.
                      t.denied.insert(t.dir.write("docs/OSTREL/system.def", std::string(32, 'x')));
                      return t.portLines();
                  },
                  "credentials", "cannot be read (Permission denied)", "read and write access"},
        FaultCase{"WorkingDirectoryNotWritable",
                  [](DoctorTest& t) {
                      // Below a plain file no folder can be made, not even by root.
                      static_cast<DoctorFaultTest&>(t).documents =
                          t.dir.write("a-file", "x") + "/docs";
                      // These lines never reach the checks, since init.ini cannot be created below
                      // a plain file.
                      return t.portLines();
                  },
                  "working directory", "is not writable", "--documents DIR"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(DoctorTest, JsonIsOneObjectWithEveryFinding) {
    // One refused node is enough to turn ok to false and the exit code to 1.
    denied.insert(terminal.slave());
    EXPECT_EQ(doctor(initIni(portLines()), {}, true), 1);
    const std::string text = report.str();
    // rfind() from position 0 can match only at the start, so this tests the beginning of the
    // text.
    EXPECT_EQ(text.rfind("{\"version\": \"v", 0), 0u) << text;
    EXPECT_NE(text.find("\"ok\": false, \"checks\": [{\"check\": \"version\", \"verdict\": \"ok\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("{\"check\": \"COM5\", \"verdict\": \"action\", \"finding\": \"installer "
                        "may not open " +
                        terminal.slave()),
              std::string::npos)
        << text;
    // The first line break is also the last character, so there is no other one in between.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line, one object";
}

}  // namespace
}  // namespace ostrel::cli
