// The serial port and the port probe on a real pseudo-terminal, on the loop's descriptor watch.
#include "PtyDevice.h"
#include "platform/LoopScheduler.h"
#include "platform/PortHolders.h"
#include "platform/SerialPort.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace ostrel::test {
namespace {

// The limit given to each runUntil here; the condition is expected to come true well before it, so
// a larger value only delays a failing test.
constexpr int kWaitMs = 5000;

// What the port delivered, on the loop thread.
class Received final : public TransportListener {
public:
    std::string text;
    int chunks = 0;
    int connected = 0;
    bool gone = false;
    std::vector<TransportGone> gones;
    void onConnected() override { ++connected; }
    void onChunk(std::string_view chunk) override {
        text += chunk;
        ++chunks;
    }
    void onGone(const TransportGone& why) override {
        gone = true;
        gones.push_back(why);
    }
};

bool openAt(SerialPort& port, const std::string& node, TransportError& error,
            unsigned baud = 9600) {
    SerialLineSettings line;
    line.baud = baud;
    port.setLineSettings(line);
    return port.open(node, error);
}

// A pseudo-terminal whose device side nobody reads until the test drains it, so the terminal
// fills up and stays full.
class QuietPty {
public:
    QuietPty() {
        int slave = -1;
        char name[128] = {};
        if (::openpty(&m_master, &slave, name, nullptr, nullptr) != 0) return;
        termios tio{};
        ::tcgetattr(slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
        ::close(slave);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_node = name;
    }
    ~QuietPty() { unplug(); }
    QuietPty(const QuietPty&) = delete;
    QuietPty& operator=(const QuietPty&) = delete;

    const std::string& node() const { return m_node; }
    // Everything the tool wrote that the terminal holds now.
    std::string drain() {
        std::string out;
        char buf[65536];
        for (ssize_t n; m_master >= 0 && (n = ::read(m_master, buf, sizeof buf)) > 0;)
            out.append(buf, static_cast<std::size_t>(n));
        return out;
    }
    void unplug() {
        if (m_master >= 0) ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    std::string m_node;
};

std::string numberedLines(std::size_t atLeast) {
    std::string text;
    for (int i = 0; text.size() < atLeast; ++i) text += "set [L] n " + std::to_string(i) + "\r\n";
    return text;
}

TEST(SerialPort, ReadsWritesAndHoldsTheNodeExclusively) {
    PtyDevice device;
    device.setResponder(
        [](const std::string& line) { return std::vector<std::string>{"echo " + line + "\r\n"}; });
    EXPECT_TRUE(isNodePresent(device.node()));
    EXPECT_TRUE(probeNode(device.node())) << "a free node can be opened";

    LoopScheduler loop(LoopScheduler::Time::Real);
    SerialPort port(loop);
    Received received;
    port.setListener(&received);
    TransportError error;
    ASSERT_TRUE(openAt(port, device.node(), error)) << error.message;
    EXPECT_TRUE(isNodeHeld(device.node()));
    EXPECT_FALSE(probeNode(device.node()));

    SerialPort second(loop);
    EXPECT_FALSE(openAt(second, device.node(), error));
    EXPECT_EQ(error.step, "OpenPort()");
    EXPECT_NE(error.code, 0);

    ASSERT_TRUE(port.write("status\r\n"));
    EXPECT_TRUE(loop.runUntil(
        [&] { return received.text.find("echo status\r\n") != std::string::npos; }, kWaitMs));

    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(probeNode(device.node())) << "closing releases the node";
}

TEST(SerialPort, NothingArrivesAfterClose) {
    PtyDevice device;
    LoopScheduler loop(LoopScheduler::Time::Real);
    SerialPort port(loop);
    Received received;
    port.setListener(&received);
    TransportError error;
    ASSERT_TRUE(openAt(port, device.node(), error));
    device.send("before");
    ASSERT_TRUE(loop.runUntil([&] { return received.text == "before"; }, kWaitMs));
    port.close();
    device.send("after");
    loop.processEvents(50);
    EXPECT_EQ(received.text, "before");
    EXPECT_FALSE(received.gone);
}

TEST(SerialPort, UnplugClosesTheNodeAtOnceAndReportsIt) {
    auto device = std::make_unique<PtyDevice>();
    const std::string node = device->node();
    LoopScheduler loop(LoopScheduler::Time::Real);
    SerialPort port(loop);
    Received received;
    port.setListener(&received);
    TransportError error;
    ASSERT_TRUE(openAt(port, node, error));
    device->send("last words");
    EXPECT_TRUE(loop.runUntil([&] { return received.text == "last words"; }, kWaitMs));
    device->unplug();
    EXPECT_TRUE(loop.runUntil([&] { return received.gone; }, kWaitMs));
    EXPECT_TRUE(port.isOpen()) << "the handle stays until the owner closes it";
    EXPECT_FALSE(port.write("exit\r\n"));
    port.close();
}

// Any speed opens, also those the classic table lacks; a speed of 0 fails in the settings step.
TEST(SerialPort, AnyBaudOpensAndZeroFailsInTheSettingsStep) {
    PtyDevice device;
    LoopScheduler loop(LoopScheduler::Time::Real);
    for (unsigned baud : {9600u, 14400u, 56000u, 128000u}) {
        SerialPort port(loop);
        TransportError error;
        EXPECT_TRUE(openAt(port, device.node(), error, baud)) << baud << ": " << error.message;
        port.close();
    }
    SerialPort port(loop);
    TransportError error;
    EXPECT_FALSE(openAt(port, device.node(), error, 0));
    EXPECT_EQ(error.step, "SetCommState()");
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(probeNode(device.node())) << "a failed open leaves the node free";
}

// More than one chunk's worth at once: every byte arrives, in order, in chunks of at most the
// chunk size, with no question to the driver between the reads.
TEST(SerialPort, ALongAnswerArrivesWholeInChunksOfTheChunkSize) {
    PtyDevice device;
    std::string answer;
    for (int i = 0; answer.size() < 3 * SerialPort::kReadChunkBytes; ++i)
        answer += "line " + std::to_string(i) + "\r\n";
    device.setResponder([&](const std::string&) { return std::vector<std::string>{answer}; });
    LoopScheduler loop(LoopScheduler::Time::Real);
    SerialPort port(loop);
    struct Chunks final : TransportListener {
        std::string text;
        std::size_t largest = 0;
        void onChunk(std::string_view chunk) override {
            text += chunk;
            largest = std::max(largest, chunk.size());
        }
        void onConnected() override {}
        void onGone(const TransportGone&) override {}
    } received;
    port.setListener(&received);
    TransportError error;
    ASSERT_TRUE(openAt(port, device.node(), error)) << error.message;
    ASSERT_TRUE(port.write("getconfig\r\n"));
    EXPECT_TRUE(loop.runUntil([&] { return received.text.size() >= answer.size(); }, kWaitMs));
    EXPECT_EQ(received.text, answer);
    EXPECT_LE(received.largest, SerialPort::kReadChunkBytes);
}

// The port is there at once, but the notice comes from the loop, never from inside open(); a
// command written before it goes out all the same.
TEST(SerialPort, AnnouncesTheConnectionFromTheLoopAndKeepsWhatWasWrittenBefore) {
    PtyDevice device;
    device.setResponder(
        [](const std::string& line) { return std::vector<std::string>{"echo " + line + "\r\n"}; });
    LoopScheduler loop(LoopScheduler::Time::Real);
    SerialPort port(loop);
    Received received;
    port.setListener(&received);
    TransportError error;
    ASSERT_TRUE(openAt(port, device.node(), error)) << error.message;
    EXPECT_EQ(received.connected, 0);
    ASSERT_TRUE(port.write("\r\nstatus\r\n"));
    EXPECT_TRUE(loop.runUntil(
        [&] { return received.text.find("echo status\r\n") != std::string::npos; }, kWaitMs));
    EXPECT_EQ(received.connected, 1);

    // A notice still on its way when the port closes is dropped with the link.
    ASSERT_TRUE(openAt(port, device.node(), error)) << error.message;
    port.close();
    loop.processEvents(0);
    EXPECT_EQ(received.connected, 1);
}

// Far more than the terminal holds: write() hands over what fits and returns at once, the rest
// follows as the device side takes it, every byte in the order of the calls.
TEST(SerialPort, OutputLargerThanTheTerminalHoldsGoesOutWholeAndInOrderWithoutWaiting) {
    QuietPty device;
    ASSERT_FALSE(device.node().empty());
    LoopScheduler loop(LoopScheduler::Time::Real);
    SerialPort port(loop);
    Received received;
    port.setListener(&received);
    TransportError error;
    ASSERT_TRUE(openAt(port, device.node(), error)) << error.message;

    const std::string first = numberedLines(512 * 1024);
    const std::string second = "applyconfig\r\n";
    ASSERT_TRUE(port.write(first));
    EXPECT_GT(port.unsentBytes(), 0u) << "the terminal cannot hold it all: write() did not wait";
    ASSERT_TRUE(port.write(second));

    std::string arrived;
    EXPECT_TRUE(loop.runUntil(
        [&] {
            arrived += device.drain();
            return arrived.size() >= first.size() + second.size();
        },
        kWaitMs));
    EXPECT_EQ(arrived.size(), first.size() + second.size());
    EXPECT_TRUE(arrived == first + second) << "bytes lost, doubled or out of order";
    EXPECT_EQ(port.unsentBytes(), 0u);
    EXPECT_FALSE(received.gone);
}

// How the other side going away is reported: once, with its reason; the port stays open until
// its owner closes it, and writes fail from then on.
TEST(SerialPort, ThePeerGoingAwayIsReportedOnceWithItsReason) {
    struct Case {
        const char* what;
        bool writeAfterHangUp;  // the hang-up is met by a write before the loop sees it
        bool outputWaiting;     // output the terminal could not take waits at the hang-up
        GoneReason reason;
        int errorCode;  // for an I/O error (a hang-up may come with EIO or without a code)
    } cases[] = {
        {"hang-up seen by the loop", false, false, GoneReason::ClosedByPeer, 0},
        {"hang-up met by a write", true, false, GoneReason::IoError, EIO},
        {"hang-up while output waits", false, true, GoneReason::IoError, EIO},
    };
    for (const Case& c : cases) {
        QuietPty device;
        LoopScheduler loop(LoopScheduler::Time::Real);
        SerialPort port(loop);
        Received received;
        port.setListener(&received);
        TransportError error;
        ASSERT_TRUE(openAt(port, device.node(), error)) << c.what << ": " << error.message;
        if (c.outputWaiting) {
            ASSERT_TRUE(port.write(numberedLines(512 * 1024)));
            ASSERT_GT(port.unsentBytes(), 0u) << c.what;
        }
        device.unplug();
        if (c.writeAfterHangUp) {
            EXPECT_FALSE(port.write("exit\r\n")) << c.what;
            EXPECT_FALSE(received.gone) << c.what << ": announced from inside write()";
        }
        EXPECT_TRUE(loop.runUntil([&] { return received.gone; }, kWaitMs)) << c.what;
        loop.processEvents(20);
        ASSERT_EQ(received.gones.size(), 1u) << c.what;
        EXPECT_EQ(received.gones[0].reason, c.reason) << c.what;
        if (c.reason == GoneReason::IoError) {
            EXPECT_EQ(received.gones[0].errorCode, c.errorCode) << c.what;
        }
        EXPECT_TRUE(port.isOpen()) << c.what;
        EXPECT_FALSE(port.write("exit\r\n")) << c.what;
        EXPECT_EQ(port.unsentBytes(), 0u) << c.what;
        port.close();
        EXPECT_FALSE(port.write("exit\r\n")) << c.what;
    }
}

// A failed write is announced from the loop; a close() before that announces nothing.
TEST(SerialPort, AFailedWriteClosedByItsOwnerAnnouncesNothing) {
    QuietPty device;
    LoopScheduler loop(LoopScheduler::Time::Real);
    SerialPort port(loop);
    Received received;
    port.setListener(&received);
    TransportError error;
    ASSERT_TRUE(openAt(port, device.node(), error)) << error.message;
    device.unplug();
    EXPECT_FALSE(port.write("exit\r\n"));
    port.close();
    loop.processEvents(20);
    EXPECT_TRUE(received.gones.empty());
}

// A node open without a lock is found through the descriptors of the processes; a descriptor
// that leads elsewhere, or to a longer path that begins with the node's, is not the node.
TEST(PortHolders, AnOpenDescriptorHoldsTheNodeWithoutALock) {
    PtyDevice device;
    EXPECT_FALSE(isNodeHeld(device.node()));
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    const int fd = ::open(device.node().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(isNodeHeld(device.node())) << "this process holds it, without flock";
    ::close(fd);
    EXPECT_FALSE(isNodeHeld(device.node()));

    // A made-up process tree with an empty lock list, so that only the descriptor links can decide
    // the answer.
    TempDir proc;
    proc.write("locks", "");
    std::filesystem::create_directories(proc.path() / "42" / "fd");
    // This directory name is no process number, so the link to the node placed in it below must
    // not count.
    std::filesystem::create_directories(proc.path() / "self-not-a-pid" / "fd");
    std::filesystem::create_symlink("/dev/null", proc.path() / "42" / "fd" / "0");
    // A node such as /dev/pts/3 becomes /dev/pts/30 here, which a comparison by prefix would take
    // for the node. The link may point to nothing; only its target text is needed.
    std::filesystem::create_symlink(device.node() + "0", proc.path() / "42" / "fd" / "1");
    std::filesystem::create_symlink(device.node(), proc.path() / "self-not-a-pid" / "fd" / "3");
    EXPECT_FALSE(isNodeHeld(device.node(), proc.str()));
    // The one real match, added to the same tree, turns the answer; the false result before it
    // therefore came from the decoys being rejected.
    std::filesystem::create_symlink(device.node(), proc.path() / "42" / "fd" / "7");
    EXPECT_TRUE(isNodeHeld(device.node(), proc.str()));
}

// A missing path is an ordinary "no" from all three functions, not an exception.
TEST(PortHolders, MissingNodeIsNeitherPresentNorHeld) {
    EXPECT_FALSE(isNodePresent("/dev/no-such-tty-here"));
    EXPECT_FALSE(isNodeHeld("/dev/no-such-tty-here"));
    EXPECT_FALSE(probeNode("/dev/no-such-tty-here"));
    EXPECT_FALSE(isNodePresent("/etc/hostname")) << "not a character device";
}

}  // namespace
}  // namespace ostrel::test
