// linkscout and ostrel-discsim as programs, with real broadcasts: two network namespaces of our
// own joined by two veth pairs, one on a /24 and one on a /16 subnet. linkscout runs in one,
// two responders in the other. Needs root (CI runs as root); skipped with the reason otherwise.
#include "ChildProcesses.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <memory>

namespace ostrel::scout::test {
namespace {

// Runs the two built programs as child processes and judges them by exit code, exact output and
// log files. SetUp builds the namespaces, addresses and default route, starts both responders and
// waits until they listen, so a test body starts with a working network. Each linkscout call works
// in the folder that holds init.ini and leaves its log there, which ipLog reads back. TearDown
// also runs after a skip or a failed SetUp, so it relies on m_created to know what exists.
const std::string kLinkScout = OSTREL_PROGRAM_DIR "/linkscout";
const std::string kResponder = OSTREL_PROGRAM_DIR "/ostrel-discsim";

class NetnsTest : public testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to create network namespaces (ip netns); CI runs as root";
        // The process id keeps the names of parallel test processes apart. It also goes into the
        // interface names, which Linux limits to 15 characters: "sa" and a seven-digit id make 9.
        const std::string id = std::to_string(::getpid());
        m_scout = "scoutA" + id;
        m_devices = "scoutB" + id;
        const CommandRun add = runCommand({"ip", "netns", "add", m_scout});
        // Only the first namespace decides whether the machine can run these tests. Once it
        // exists, a later failure is a real one and fails the test instead of skipping it.
        if (add.exitCode != 0) GTEST_SKIP() << "ip netns add failed: " << add.err;
        // Recorded at once, so that TearDown deletes this namespace even when the next step ends
        // SetUp.
        m_created.push_back(m_scout);
        ASSERT_EQ(runCommand({"ip", "netns", "add", m_devices}).exitCode, 0);
        m_created.push_back(m_devices);
        // The /24 subnet, with a gateway for linkscout's default choice, and the /16 one.
        link("sa" + id, "10.201.7.1/24", "sb" + id,
             {"10.201.7.2/24", "10.201.7.3/24", "10.201.7.4/24"});
        link("sc" + id, "172.20.0.1/16", "sd" + id, {"172.20.9.9/16"});
        for (const std::string& ns : m_created) ip({"-n", ns, "link", "set", "lo", "up"});
        // Nothing here owns 10.201.7.254. The route only needs a next hop inside the /24, and that
        // link must already be up for the kernel to accept it.
        ip({"-n", m_scout, "route", "add", "default", "via", "10.201.7.254"});

        m_firstLog = m_dir.file("responder1.log");
        m_secondLog = m_dir.file("responder2.log");
        m_first = std::make_unique<BackgroundCommand>(
            std::vector<std::string>{"ip", "netns", "exec", m_devices, kResponder, "--reset-ms",
                                     "600000", "--device", "10.201.7.2,OSTREL,,2.15", "--device",
                                     "10.201.7.3,TMRE,,3.02", "--device", "172.20.9.9,TMPC,,1.07"},
            m_firstLog);
        // A second process on the same port in the same namespace: one broadcast must reach both.
        m_second = std::make_unique<BackgroundCommand>(
            std::vector<std::string>{"ip", "netns", "exec", m_devices, kResponder, "--address",
                                     "10.201.7.4", "--type", "TMNB", "--firmware", "0.98"},
            m_secondLog);
        // A datagram sent before the responder has bound its port would be lost, so no test may
        // start earlier.
        ASSERT_TRUE(waitForText(m_firstLog, "listening on 0.0.0.0:61100"))
            << TempDir::read(m_firstLog);
        ASSERT_TRUE(waitForText(m_secondLog, "listening on 0.0.0.0:61100"))
            << TempDir::read(m_secondLog);
        // SeparateLog=0 gives one log file beside init.ini, at the fixed path that ipLog reads.
        m_dir.write("scout/init.ini", "[DEBUG]\nIp=27\nSeparateLog=0\n");
    }

    // The responders run inside the devices namespace, so they end before it is deleted. After a
    // skip both pointers are null and the list may be empty, which makes this a no-op.
    void TearDown() override {
        m_first.reset();
        m_second.reset();
        for (const std::string& ns : m_created) runCommand({"ip", "netns", "del", ns});
    }

    // A failed ASSERT returns from this helper only, but the fatal failure it records keeps
    // GoogleTest from running the test body.
    void ip(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"ip"};
        argv.insert(argv.end(), args.begin(), args.end());
        const CommandRun r = runCommand(argv);
        ASSERT_EQ(r.exitCode, 0) << testing::PrintToString(argv) << ": " << r.err;
    }

    // Creates both ends directly in their namespaces. One device end can carry several addresses,
    // which lets a single responder process play several devices. A veth end has a carrier only
    // when its peer is up too.
    void link(const std::string& scoutEnd, const std::string& scoutAddress,
              const std::string& deviceEnd, const std::vector<std::string>& deviceAddresses) {
        ip({"link", "add", "name", scoutEnd, "netns", m_scout, "type", "veth", "peer", "name",
            deviceEnd, "netns", m_devices});
        ip({"-n", m_scout, "addr", "add", scoutAddress, "dev", scoutEnd});
        for (const std::string& a : deviceAddresses)
            ip({"-n", m_devices, "addr", "add", a, "dev", deviceEnd});
        ip({"-n", m_scout, "link", "set", scoutEnd, "up"});
        ip({"-n", m_devices, "link", "set", deviceEnd, "up"});
    }

    CommandRun linkscout(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"ip", "netns", "exec", m_scout, kLinkScout};
        argv.insert(argv.end(), args.begin(), args.end());
        return runCommand(argv, m_dir.file("scout"));
    }

    std::string ipLog() const { return TempDir::read(m_dir.file("scout/ipdebug.log")); }
    std::string responderLogs() const {
        return TempDir::read(m_firstLog) + TempDir::read(m_secondLog);
    }

    using TempDir = ostrel::test::TempDir;
    TempDir m_dir;
    std::string m_scout, m_devices, m_firstLog, m_secondLog;
    std::vector<std::string> m_created;
    std::unique_ptr<BackgroundCommand> m_first, m_second;
};

TEST_F(NetnsTest, DefaultAdapterBroadcastsOnItsSlash24AndListsBothResponders) {
    const CommandRun r = linkscout({"--list", "--timeout", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("10.201.7.2      02:1A:34:C9:07:02 OSTREL   2.15"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("10.201.7.3      02:1A:34:C9:07:03 TMNB-E   3.02"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("10.201.7.4      02:1A:34:C9:07:04 TMNB     0.98"), std::string::npos)
        << r.out;
    // The /16 device was not asked: only the adapter with the default route was used.
    EXPECT_EQ(r.out.find("172.20.9.9"), std::string::npos) << r.out;
    const std::string log = ipLog();
    EXPECT_NE(log.find("IP Init ("), std::string::npos) << log;
    EXPECT_NE(log.find(", 10.201.7.1)"), std::string::npos) << log;
    EXPECT_NE(log.find("10.201.7.255:61100"), std::string::npos) << log;
    // The low 16 bits, 0xEEAD, are 61101, one above the device port 61100 (0xEEAC).
    EXPECT_NE(log.find("(0x485AEEAD)"), std::string::npos)
        << "the answer port 61100 must become 61101\n"
        << log;
    EXPECT_NE(responderLogs().find("answered 10.201.7.1:61101"), std::string::npos)
        << responderLogs();
}

TEST_F(NetnsTest, ASlash16AdapterReachesItsWholeSubnet) {
    const CommandRun r =
        linkscout({"--list", "--json", "--address", "172.20.0.1", "--timeout", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "[\n {\"number\": 0, \"ip\": \"172.20.9.9\", \"mac\": \"02:1A:34:14:09:09\", "
              "\"device\": \"TMNB-C\", "
              "\"type\": 8, \"firmware\": \"1.07\"}\n]\n");
    EXPECT_NE(ipLog().find("172.20.255.255:61100"), std::string::npos) << ipLog();
}

TEST_F(NetnsTest, CommandsReachTheirDeviceAndAResetDeviceStaysQuiet) {
    struct Sent {
        std::vector<std::string> args;
        const char* line;
    };
    // Each command spells its MAC differently, while the printed line has one form. The cloud
    // device is on the /16, so it needs --address.
    for (const Sent& c :
         {Sent{{"--dhcp", "02-1a-34-c9-07-03"}, "sent DHCP to 02:1A:34:C9:07:03 via 10.201.7.1\n"},
          Sent{{"--cloud", "02:1A:34:14:09:09", "--address", "172.20.0.1"},
               "sent CLOUD to 02:1A:34:14:09:09 via 172.20.0.1\n"},
          Sent{{"--reset", "021A34C90702"}, "sent RESET to 02:1A:34:C9:07:02 via 10.201.7.1\n"}}) {
        const CommandRun r = linkscout(c.args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.line);
    }
    // linkscout ends once it has sent, so the effect has to be awaited. All three devices belong
    // to the first responder and the reset went out last, so the two earlier lines can then be
    // read without another wait.
    ASSERT_TRUE(waitForText(m_firstLog, "02:1A:34:C9:07:02 (10.201.7.2): restarting"))
        << responderLogs();
    const std::string logs = responderLogs();
    EXPECT_NE(logs.find("02:1A:34:C9:07:03 (10.201.7.3): network settings switched to DHCP"),
              std::string::npos)
        << logs;
    EXPECT_NE(logs.find("02:1A:34:14:09:09 (172.20.9.9): connecting to the cloud relay"),
              std::string::npos)
        << logs;
    EXPECT_EQ(logs.find("wrong checksum"), std::string::npos) << logs;

    const CommandRun r = linkscout({"--list", "--timeout", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("10.201.7.2 "), std::string::npos) << "a restarting device answered\n"
                                                            << r.out;
    EXPECT_NE(r.out.find("10.201.7.3 "), std::string::npos) << r.out;
}

}  // namespace
}  // namespace ostrel::scout::test
