// Discovery runs on real loopback sockets in virtual time: the request, the answers, timer 104,
// the limits, hostile answers, the commands and the ipdebug log.
#include "ScoutRig.h"
#include "core/Ipv4Text.h"
#include "discovery/protocol/DeviceTypes.h"
#include "discovery/protocol/DiscoveryDatagrams.h"

#include <gtest/gtest.h>

#include <set>

namespace ostrel::scout::test {
namespace {

// 27 is the sum of the four bits in that order: 1, 2, 8 and 16.
constexpr const char* kFullLog = "[DEBUG]\nIp=27\n";  // file, hex dumps, socket events, discovery

// A peer of our own on loopback that sends answers straight to the server.
class FakeDevice {
public:
    // Port 0 lets the system choose the sending port. EXPECT is used because the ASSERT macros
    // contain a return and can't be used in a constructor.
    explicit FakeDevice(const char* address) {
        EXPECT_TRUE(m_socket.open());
        EXPECT_TRUE(m_socket.bind(address, 0));
    }
    // The port is the one the current run is bound to, so a test must have started a run before it
    // sends.
    bool send(const std::string& datagram, int port) {
        return m_socket.sendTo(datagram.data(), datagram.size(), kRigLocalAddress, port);
    }

private:
    UdpSocket m_socket;
};

TEST(DiscoveryRun, ListsTheListedDevicesAndEndsOnTimer104After5s) {
    ScoutRig rig;
    ASSERT_TRUE(rig.runUntilAnswered(3));
    EXPECT_TRUE(
        rig.waitFor([&] { return rig.responder->state(2).answers == 1; }));  // TMXA answered too
    rig.drain();
    ASSERT_EQ(rig.entries.size(), 3u);
    std::set<std::string> seen;
    std::set<int> numbers;
    for (const FoundEntry& f : rig.entries) {
        seen.insert(ipv4ToText(f.entry.address) + " " + f.entry.mac + " " +
                    deviceTypeName(f.entry.type) + " " + f.entry.firmware);
        numbers.insert(f.number);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"127.0.0.10 021A34000010 OSTREL 2.15",
                                           "127.0.0.11 021A34000011 TMNB-E 3.02",
                                           "127.0.0.13 021A34000013 TMNB-C 4.01"}));
    EXPECT_EQ(numbers, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(rig.discovery().deviceCount(), 3);

    EXPECT_TRUE(rig.discovery().awaitingAnswers());
    rig.loop.advance(kDiscoveryTimeoutMs - 1);
    EXPECT_TRUE(rig.discovery().isServerOpen());
    EXPECT_TRUE(rig.runEnds.empty());
    rig.loop.advance(1);
    EXPECT_FALSE(rig.discovery().isServerOpen());
    EXPECT_FALSE(rig.discovery().isClientOpen());
    EXPECT_FALSE(rig.discovery().awaitingAnswers());
    EXPECT_EQ(rig.runEnds, std::vector<bool>{true});
}

TEST(DiscoveryRun, NothingOnLoopbackOneAndAFailedBindOnlyLogs) {
    struct Case {
        const char* address;
        const char* logged;  // nullptr: no discovery line at all
    };
    for (const Case c :
         {Case{"127.0.0.1", nullptr}, Case{"", "Broadcast Server bind() failed [22]"},
          Case{"203.0.113.9", "Broadcast Server bind() failed [99]"}}) {
        ScoutRig rig(rigDevices(), kFullLog);
        rig.core->setLocalAddress(c.address);
        EXPECT_FALSE(rig.core->refresh()) << c.address;
        EXPECT_FALSE(rig.discovery().isServerOpen()) << c.address;
        // Passing the whole time-out gives a run that had started after all the chance to show
        // itself in the answers or the log.
        rig.loop.advance(kDiscoveryTimeoutMs);
        EXPECT_EQ(rig.responder->state(0).answers, 0) << c.address;
        const std::string log = rig.ipLog();
        if (c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("Broadcast"), std::string::npos) << log;
    }
}

// Counts the answers the server has read, from its log lines.
int answersRead(const ScoutRig& rig, const std::string& from) {
    const std::string log = rig.ipLog(), line = "Broadcast Server Read from " + from + ":";
    int n = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
}

TEST(DiscoveryRun, AtMostAHundredEntriesAndARepeatIsListedAgain) {
    // 17 is the file bit plus the discovery bit; without them the read lines that answersRead
    // counts would be missing. The device list is empty, so the entries come from the fake device
    // alone.
    ScoutRig rig(std::vector<sim::SimulatedDevice>{}, "[DEBUG]\nIp=17\n");
    ASSERT_TRUE(rig.runUntilAnswered(0));
    FakeDevice device("127.0.0.20");
    const std::string answer = std::string("hzTMNB_LAN V1.00,x\r\n02-1A-34-00-00-20,") + '\0';
    // In batches, so no answer is lost to a full receive buffer before the loop reads.
    for (int sent = 0; sent < 110; sent += 10) {
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(device.send(answer, rig.discovery().boundAnswerPort()));
        // Waits for the number read and not for the number listed, because the list stops at 100
        // while the last batch still has to be read.
        ASSERT_TRUE(rig.waitFor([&] { return answersRead(rig, "127.0.0.20") == sent + 10; }))
            << sent;
    }
    // Ten of the 110 answers are dropped, and the kept ones are numbered from 0 to 99. They are
    // identical, so an equal MAC does not merge two entries.
    ASSERT_EQ(rig.entries.size(), 100u);
    EXPECT_EQ(rig.entries.front().number, 0);
    EXPECT_EQ(rig.entries.back().number, 99);
    EXPECT_EQ(rig.entries[1].entry.mac, rig.entries[0].entry.mac);
    EXPECT_EQ(rig.discovery().deviceCount(), 100);
}

TEST(DiscoveryRun, HostileAnswersNeitherCrashNorEndTheRun) {
    ScoutRig rig(std::vector<sim::SimulatedDevice>{});
    ASSERT_TRUE(rig.runUntilAnswered(0));
    FakeDevice device("127.0.0.21");
    const int port = rig.discovery().boundAnswerPort();
    const std::string marker = "hzTMRD_LAN V9.99,\r\n02-1A-34-00-00-21,";
    const std::vector<std::string> hostile{
        "",                          // an empty datagram is read like any other
        std::string(65507, '\xFF'),  // the largest datagram, binary
        "hzTMNB",                    // short
        std::string("hz") + '\0' + "TMNB_LAN V1.00,\r\n021A34000021,",  // zero byte early
        "hzOSTREL" + std::string(50000, ',') + "\r\n" + std::string(5000, 'A'),
    };
    // Each one is followed by a good answer, so the run has read it once the good one is listed.
    std::size_t expected = 0;
    for (const std::string& d : hostile) {
        ASSERT_TRUE(device.send(d, port)) << d.size();
        ASSERT_TRUE(device.send(marker, port));
        expected += d.starts_with("hzOSTREL") ? 2 : 1;
        ASSERT_TRUE(rig.waitFor([&] { return rig.entries.size() == expected; })) << d.size();
    }
    EXPECT_TRUE(rig.discovery().isServerOpen());
    EXPECT_TRUE(rig.runEnds.empty());
    const FoundEntry& longMac = rig.entries[rig.entries.size() - 2];
    EXPECT_EQ(deviceTypeName(longMac.entry.type), "OSTREL");
    EXPECT_EQ(longMac.entry.mac, "AAAAAAAAAAAA");
    EXPECT_EQ(rig.entries.back().entry.firmware, "9.99");
}

// Whatever reaches the simulated devices' sockets first, an empty datagram included, is read
// and ignored: the next request is answered.
TEST(DiscoveryResponder, HostileRequestsAreReadAndIgnored) {
    ScoutRig rig;
    UdpSocket peer;
    ASSERT_TRUE(peer.open() && peer.setBroadcast(true) && peer.bind("127.0.0.22", 0));
    const std::vector<std::string> hostile{
        "",
        std::string(1, '\0'),
        "HZ",                                                   // a request cut short
        std::string(65507, '\xFF'),                             // the largest datagram
        std::string("RT\x02\x1A\x34\x00\x00\x10\x00\x00", 10),  // a reset with a wrong checksum
    };
    for (const std::string& d : hostile) {
        for (const char* to : {kRigBroadcastAddress, "127.0.0.10"})
            ASSERT_TRUE(peer.sendTo(d.data(), d.size(), to, rig.responder->port())) << d.size();
    }
    ASSERT_TRUE(rig.runUntilAnswered(3));
    EXPECT_EQ(rig.responder->state(0).resets, 0);
    EXPECT_TRUE(rig.responderLogged("ignored 0 bytes from 127.0.0.22")) << rig.responderLog.size();
}

// A device answers a request sent to its subnet's broadcast address or to its own address,
// and no other: 127.0.0.255 would be the broadcast address of a /24 guess, but on loopback's
// /8 it is just another host, so a wrong broadcast address shows as silence.
TEST(DiscoveryResponder, AnswersOnlyItsSubnetsBroadcastOrItsOwnAddress) {
    struct Case {
        const char* to;
        std::vector<int> answers;  // per device
    };
    for (const Case& c :
         {Case{kRigBroadcastAddress, {1, 1, 1, 1}}, Case{"127.0.0.11", {0, 1, 0, 0}},
          Case{"127.0.0.255", {0, 0, 0, 0}}, Case{"127.0.0.3", {0, 0, 0, 0}}}) {
        ScoutRig rig;
        UdpSocket peer;
        ASSERT_TRUE(peer.open() && peer.setBroadcast(true) && peer.bind("127.0.0.22", 0));
        const std::string request = requestDatagram(peer.localPort());
        ASSERT_TRUE(peer.sendTo(request.data(), request.size(), c.to, rig.responder->port()));
        // A marker to the device socket of the last device: once it is read, so is the request.
        ASSERT_TRUE(peer.sendTo("", 0, "127.0.0.13", rig.responder->port()));
        ASSERT_TRUE(rig.waitFor([&] { return rig.responderLogged("ignored 0 bytes"); })) << c.to;
        rig.drain();
        std::vector<int> answers;
        for (std::size_t i = 0; i < rig.responder->deviceCount(); ++i)
            answers.push_back(rig.responder->state(i).answers);
        EXPECT_EQ(answers, c.answers) << c.to;
    }
}

TEST(DiscoveryRun, ARefreshStartsAFreshRunWithItsOwnFiveSeconds) {
    ScoutRig rig;
    ASSERT_TRUE(rig.runUntilAnswered(3));
    // The second run starts 3000 ms into the first. If the first timer were still alive, it would
    // fire 2000 ms into the second run, well before the 4999 ms checked below.
    rig.loop.advance(3000);
    ASSERT_TRUE(rig.runUntilAnswered(3));
    rig.loop.advance(kDiscoveryTimeoutMs - 1);
    EXPECT_TRUE(rig.discovery().isServerOpen()) << "the first run's time-out ended the second run";
    rig.loop.advance(1);
    EXPECT_FALSE(rig.discovery().isServerOpen());
}

TEST(DiscoveryCommands, EachReachesOnlyItsDeviceAndTheClientIsClosedAgain) {
    ScoutRig rig(rigDevices(), kFullLog);
    // The three commands are given the MAC in three spellings, with dashes, plain and with colons;
    // each has to be normalised to reach its device.
    ASSERT_TRUE(
        rig.discovery().sendDeviceCommand("02-1a-34-00-00-11", DeviceCommand::SwitchToDhcp));
    ASSERT_TRUE(rig.discovery().sendDeviceCommand("021A34000013", DeviceCommand::ConnectToCloud));
    ASSERT_TRUE(rig.discovery().sendDeviceCommand("02:1A:34:00:00:10", DeviceCommand::Reset));
    // The client is already closed when the call returns. What the devices received has to be
    // waited for, as it travels through the sockets.
    EXPECT_FALSE(rig.discovery().isClientOpen());
    EXPECT_TRUE(rig.waitFor([&] { return rig.responder->state(0).resets == 1; }));
    EXPECT_TRUE(
        rig.waitFor([&] { return rig.responder->state(1).dhcp && rig.responder->state(3).cloud; }));
    // The broadcast reaches several devices, so these checks show that a device acts only on a
    // command with its own MAC.
    EXPECT_FALSE(rig.responder->state(0).dhcp);
    EXPECT_FALSE(rig.responder->state(1).cloud);
    EXPECT_FALSE(rig.responder->state(3).dhcp);
    // With eleven digits no datagram can be made, and the call reports failure.
    EXPECT_FALSE(rig.discovery().sendDeviceCommand("02:1A:34:00:00:1", DeviceCommand::Reset));

    // While restarting the device does not answer; afterwards it does again.
    EXPECT_FALSE(rig.responder->state(0).linkUp);
    ASSERT_TRUE(rig.runUntilAnswered(2));
    EXPECT_TRUE(rig.waitFor([&] { return rig.responder->state(3).answers == 1; }));
    rig.drain();
    EXPECT_EQ(rig.entries.size(), 2u);
    // This ends the run and, on the same virtual clock, also lets the device finish its restart,
    // so the next run lists three again.
    rig.loop.advance(kDiscoveryTimeoutMs);
    EXPECT_TRUE(rig.responder->state(0).linkUp);
    ASSERT_TRUE(rig.runUntilAnswered(3));

    const std::string log = rig.ipLog();
    EXPECT_NE(log.find("Broadcast Client Write: 'RT"), std::string::npos);
    // The dump shows the datagram's bytes in order: 52 54 are the letters RT, followed by the six
    // MAC bytes.
    EXPECT_NE(log.find("(0x5254021A34000010"), std::string::npos) << log;
    EXPECT_NE(log.find("Broadcast Client Close"), std::string::npos);
}

TEST(DiscoveryLog, LinesFollowTheIpBits) {
    struct Case {
        int ip;
        bool discoveryLines, eventLines, hexDumps, anyFile;
    };
    // The values are sums of 1 for the file, 2 for hex dumps, 8 for socket events and 16 for
    // discovery lines. 24 has both the event and discovery bits, yet logs nothing, because the
    // file bit is missing. 25 and 27 differ just in the hex dumps.
    for (const Case c : {Case{0, false, false, false, false}, Case{1, false, false, false, true},
                         Case{17, true, false, false, true}, Case{25, true, true, false, true},
                         Case{27, true, true, true, true}, Case{24, false, false, false, false}}) {
        {
            ScoutRig rig(rigDevices(), "[DEBUG]\nIp=" + std::to_string(c.ip) + "\n");
            ASSERT_TRUE(rig.runUntilAnswered(3));
            rig.loop.advance(kDiscoveryTimeoutMs);
            // Shut down before the log is read, since the stop and close lines are among those
            // checked.
            rig.core->shutDown();
            const std::string log = rig.ipLog();
            SCOPED_TRACE("Ip=" + std::to_string(c.ip) + "\n" + log);
            EXPECT_EQ(log.find("*** START PROGRAM ***") != std::string::npos, c.anyFile);
            EXPECT_EQ(log.find("IP Init (") != std::string::npos, c.anyFile);
            EXPECT_EQ(
                log.find("#1 | Adapter Name: scout0 | Description: scout0") != std::string::npos,
                c.anyFile);
            EXPECT_EQ(log.find("*** STOP PROGRAM ***") != std::string::npos, c.anyFile);
            EXPECT_EQ(log.find("IP Close") != std::string::npos, c.anyFile);
            EXPECT_EQ(log.find("Broadcast Server Create") != std::string::npos, c.discoveryLines);
            EXPECT_EQ(log.find("Broadcast Server Read from 127.0.0.10:") != std::string::npos,
                      c.discoveryLines);
            EXPECT_EQ(log.find("Broadcast TimeOut") != std::string::npos, c.discoveryLines);
            EXPECT_EQ(log.find("WSA FD_WRITE (Broadcast Client)") != std::string::npos,
                      c.eventLines);
            EXPECT_EQ(log.find("WSA FD_READ (Broadcast Server)") != std::string::npos,
                      c.eventLines);
            // 48 5A are the letters HZ, so this finds the dump of the discovery request.
            EXPECT_EQ(log.find("(0x485A") != std::string::npos, c.hexDumps);
        }
    }
}

}  // namespace
}  // namespace ostrel::scout::test
