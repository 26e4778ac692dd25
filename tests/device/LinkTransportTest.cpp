// The device link over a transport that fails or connects later. A write that fails under a
// job ends the job with one Failed result and closes the link, whatever the job was and
// wherever in its dialogue the write failed; a link that is not there at once (as the relay
// link will be) gets the opening commands in order once it is. The device link and the
// connection control run on the scripted device, in virtual time.
#include "support/ScriptedLink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace ostrel::test {
namespace {

constexpr int kWriteLines = 3;

// The configuration transfer as far as a write needs it: after the re-read frame, and after
// each answer, the next of three "set" lines, then "applyconfig".
class ThreeLineWrite final : public ConfigTransfer {
public:
    explicit ThreeLineWrite(CommandSender& out) : m_out(out) {}
    void useParameterTable(int) override {}
    void configFrameV1(const ConfigFrameV1&) override { sendNextWriteLine(); }
    void configFrameV2(const ConfigFrameV2&) override { sendNextWriteLine(); }
    void frameArriving(std::string_view) override {}
    void transferStarting(ProgressKind) override {}
    bool sendNextWriteLine() override {
        if (m_next > kWriteLines + 1) return false;
        m_out.send(m_next <= kWriteLines ? "set [L] n " + std::to_string(m_next) + "\r\n"
                                         : std::string("applyconfig\r\n"));
        ++m_next;
        return true;
    }
    void writeConfirmed() override {}

private:
    CommandSender& m_out;
    int m_next = 1;
};

// The real link on the scripted device, with the three-line write as its configuration
// transfer and the link's state set as after an identification.
struct FakeLinkRig : ScriptedLink {
    explicit FakeLinkRig(int generation) : ScriptedLink(generation) {
        device.serialNumber = "HX-81AB12EF";
        features.setConfigTransfer(&writer);
        link.state().setVersion(generation);
        shell.answers.push_back(Answer::Yes);  // "Are you sure you are modifying the device?"
    }

    ThreeLineWrite writer{link.sender()};
};

TEST(LinkTransport, AFailedWriteEndsTheRunningJobOnceAndClosesTheLink) {
    struct Case {
        const char* what;
        int generation;
        std::function<void(DeviceLink&)> start;
        const char* failingWrite;
        int job;
    } cases[] = {
        {"read, at its login", 2, [](DeviceLink& l) { l.sequencer().startRead(); }, "config ",
         job::kRead},
        {"read, first generation, after the identification", 1,
         [](DeviceLink& l) { l.sequencer().startRead(); }, "getconfig", job::kRead},
        {"read, second generation, in configuration mode", 2,
         [](DeviceLink& l) { l.sequencer().startRead(); }, "getconfig", job::kRead},
        {"write, at its second line", 2, [](DeviceLink& l) { l.sequencer().startWrite(); },
         "set [L] n 2", job::kWrite},
        {"write, first generation, at its last line", 1,
         [](DeviceLink& l) { l.sequencer().startWrite(); }, "set [L] n 3", job::kWrite},
        {"reset", 2, [](DeviceLink& l) { l.sequencer().startReset(); }, "reset", job::kReset},
        {"reset, first generation, sent at once", 1,
         [](DeviceLink& l) { l.sequencer().startReset(); }, "reset", job::kReset},
        {"event log", 2, [](DeviceLink& l) { l.sequencer().startJob(job::kEventLog); }, "events",
         job::kEventLog},
        {"status round", 2, [](DeviceLink& l) { l.sequencer().startJob(job::kStatusRoundFirst); },
         "ethstat", job::kStatusRoundFirst},
    };
    for (const Case& c : cases) {
        FakeLinkRig rig(c.generation);
        rig.port.failWriteOf = c.failingWrite;
        c.start(rig.link);
        rig.runUntilQuiet();

        ASSERT_EQ(rig.port.refused.size(), 1u) << c.what << ": the fault was not reached";
        const std::vector<JobResult>& results = rig.shell.results;
        ASSERT_EQ(results.size(), 1u) << c.what;
        EXPECT_EQ(results[0].job, c.job) << c.what;
        EXPECT_EQ(results[0].outcome, JobOutcome::Failed) << c.what;
        EXPECT_EQ(results[0].text, DeviceLink::kLinkFailedText) << c.what;
        EXPECT_EQ(results[0].detail, std::strerror(EIO)) << c.what;
        EXPECT_FALSE(rig.link.isPortOpen()) << c.what << ": the link stays open";
        EXPECT_EQ(rig.link.state().job(), job::kNone) << c.what;
        EXPECT_FALSE(rig.link.state().reconnectAfterReset)
            << c.what << ": a reset that never went out waits for no device";
    }
}

// A job that has given its result is not given a second one when the link fails in what
// follows (the reset after a write); a job whose result waits for the log-out (a password
// change) ends there once, as lost.
TEST(LinkTransport, AFailureAfterTheJobsLastStepGivesOneResult) {
    struct Case {
        const char* what;
        int generation;
        std::function<void(DeviceLink&)> start;
        const char* failingWrite;
        int job;
        JobOutcome outcome;
    } cases[] = {
        {"the reset after a write", 2, [](DeviceLink& l) { l.sequencer().startWrite(); }, "reset",
         job::kWrite, JobOutcome::Succeeded},
        {"the log-out after a password change", 1,
         [](DeviceLink& l) {
             l.state().newDevicePassword = "1234";
             l.sequencer().startJob(job::kDevicePassword);
         },
         "exit", job::kDevicePassword, JobOutcome::Failed},
    };
    for (const Case& c : cases) {
        FakeLinkRig rig(c.generation);
        rig.port.failWriteOf = c.failingWrite;
        c.start(rig.link);
        rig.runUntilQuiet();

        ASSERT_EQ(rig.port.refused.size(), 1u) << c.what << ": the fault was not reached";
        const std::vector<JobResult>& results = rig.shell.results;
        ASSERT_EQ(results.size(), 1u) << c.what;
        EXPECT_EQ(results[0].job, c.job) << c.what;
        EXPECT_EQ(results[0].outcome, c.outcome) << c.what;
        EXPECT_FALSE(rig.link.isPortOpen()) << c.what;
    }
}

// Connecting writes "\r\n" at once and "status" 250 ms later; on a link that announces itself
// only afterwards, both wait and then go out in order.
TEST(LinkTransport, ALinkThatConnectsLaterGetsTheOpeningCommandsInOrder) {
    FakeLinkRig rig(2);
    rig.port.isOpenNow = false;
    rig.port.connectLater = true;
    rig.link.usePortForSession(5, "/dev/fake-link");
    ASSERT_TRUE(rig.control.connect());
    rig.loop.advance(ConnectionControl::kStatusDelayMs + 10);
    EXPECT_FALSE(rig.link.isConnected());
    EXPECT_TRUE(rig.port.written.empty());
    EXPECT_EQ(rig.port.held(), (std::vector<std::string>{"\r\n", "status\r\n"}));

    rig.port.announceConnected();
    EXPECT_TRUE(rig.link.isConnected());
    EXPECT_EQ(rig.port.takeWritten(), (std::vector<std::string>{"\r\n", "status\r\n"}));
    EXPECT_EQ(rig.port.address, "/dev/fake-link");
}

}  // namespace
}  // namespace ostrel::test

namespace ostrel::test {
namespace {

// The session chooses the link: a link taken over by another closes the first, and only the
// chosen one carries commands and answers from then on.
TEST(LinkTransport, ALinkChosenInsteadClosesTheFirstAndCarriesTheDialogue) {
    ScriptedLink rig(2);
    FakeTransport other{rig.loop};
    ASSERT_TRUE(rig.connectAndIdentify());
    ASSERT_TRUE(rig.port.isOpen());

    rig.link.useTransport(other);
    EXPECT_FALSE(rig.port.isOpen());
    EXPECT_EQ(&rig.link.transport(), &other);
    other.isOpenNow = false;
    rig.port.written.clear();
    ASSERT_TRUE(rig.control.connect());
    rig.advance(1000);
    EXPECT_TRUE(rig.port.written.empty()) << "the first link is not used any more";
    EXPECT_FALSE(other.written.empty());
    rig.link.useTransport(rig.port);  // `other` goes before the link does
}

}  // namespace
}  // namespace ostrel::test
