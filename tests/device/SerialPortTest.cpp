// The serial port and the port probe on a real pseudo-terminal, on the loop's descriptor watch.
#include "PtyDevice.h"
#include "platform/LoopScheduler.h"
#include "platform/PortHolders.h"
#include "platform/SerialPort.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <string>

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
    bool gone = false;
    // The view is appended, and so copied; the text stays valid whatever happens to the buffer
    // behind the chunk.
    void onChunk(std::string_view chunk) override {
        text += chunk;
        ++chunks;
    }
    void onGone() override { gone = true; }
};

// Sets only the node and the speed; the other line settings keep the defaults of
// TransportEndpoint.
TransportEndpoint at(const std::string& node, unsigned baud = 9600) {
    TransportEndpoint endpoint;
    endpoint.address = node;
    endpoint.line.baud = baud;
    return endpoint;
}

// Follows the node through three phases: free, held by the open port, free again after close. The
// first probe must itself let go of the node, or the exclusive open after it would fail.
TEST(SerialPort, ReadsWritesAndHoldsTheNodeExclusively) {
    PtyDevice device;
    // The responder gets the line without its line end: "status\r\n" written below comes back as
    // "echo status\r\n".
    device.setResponder(
        [](const std::string& line) { return std::vector<std::string>{"echo " + line + "\r\n"}; });
    EXPECT_TRUE(isNodePresent(device.node()));
    EXPECT_TRUE(probeNode(device.node())) << "a free node can be opened";

    LoopScheduler loop(LoopScheduler::Time::Real);
    SerialPort port(loop);
    Received received;
    port.setListener(&received);
    TransportError error;
    ASSERT_TRUE(port.open(at(device.node()), error)) << error.message;
    EXPECT_TRUE(isNodeHeld(device.node()));
    EXPECT_FALSE(probeNode(device.node()));

    // The second port lives in the same process and on the same loop, so the lock has to work
    // between two handles of one process too. The error must name the failed step and carry a
    // system code.
    SerialPort second(loop);
    EXPECT_FALSE(second.open(at(device.node()), error));
    EXPECT_EQ(error.step, "OpenPort()");
    EXPECT_NE(error.code, 0);

    ASSERT_TRUE(port.write("status\r\n"));
    // Searches instead of comparing, because the answer may arrive in several chunks and a partial
    // text must simply keep the loop waiting.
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
    ASSERT_TRUE(port.open(at(device.node()), error));
    device.send("before");
    // Proves that data does reach the listener; without this the silence after close would prove
    // nothing.
    ASSERT_TRUE(loop.runUntil([&] { return received.text == "before"; }, kWaitMs));
    port.close();
    device.send("after");
    // The loop has to run for a while after the second send, otherwise a late chunk could not show
    // up and the test would pass without testing.
    loop.processEvents(50);
    EXPECT_EQ(received.text, "before");
    // Closing by the owner is not a loss of the device, so onGone must stay silent.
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
    ASSERT_TRUE(port.open(at(node), error));
    device->send("last words");
    // Waits for the text before unplugging, so the test does not depend on what happens to bytes
    // still under way when the node disappears.
    EXPECT_TRUE(loop.runUntil([&] { return received.text == "last words"; }, kWaitMs));
    device->unplug();
    EXPECT_TRUE(loop.runUntil([&] { return received.gone; }, kWaitMs));
    // After onGone the port is in a state of its own: still open by isOpen, yet a write is
    // refused, until close ends it.
    EXPECT_TRUE(port.isOpen()) << "the handle stays until the owner closes it";
    EXPECT_FALSE(port.write("exit\r\n"));
    port.close();
}

// Any speed opens, also those the classic table lacks; a speed of 0 fails in the settings step.
TEST(SerialPort, AnyBaudOpensAndZeroFailsInTheSettingsStep) {
    PtyDevice device;
    LoopScheduler loop(LoopScheduler::Time::Real);
    // Each speed gets a fresh port, closed before the next round; a port left open would make the
    // next open fail on the exclusive hold, not on the speed.
    for (unsigned baud : {9600u, 14400u, 56000u, 128000u}) {
        SerialPort port(loop);
        TransportError error;
        EXPECT_TRUE(port.open(at(device.node(), baud), error)) << baud << ": " << error.message;
        port.close();
    }
    SerialPort port(loop);
    TransportError error;
    // The step name shows that the node itself was opened and only the settings were refused, so
    // the failed open has a handle to give back; the probe below checks that it did.
    EXPECT_FALSE(port.open(at(device.node(), 0), error));
    EXPECT_EQ(error.step, "SetCommState()");
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(probeNode(device.node())) << "a failed open leaves the node free";
}

// More than one chunk's worth at once: every byte arrives, in order, in chunks of at most the
// chunk size, with no question to the driver between the reads.
TEST(SerialPort, ALongAnswerArrivesWholeInChunksOfTheChunkSize) {
    PtyDevice device;
    std::string answer;
    // Numbered lines make a lost, doubled or swapped piece visible in the comparison. The text
    // reaches at least three times the chunk size, so it needs three chunks or more.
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
            // Keeps the maximum only; one oversized chunk is enough to fail the limit at the end.
            largest = std::max(largest, chunk.size());
        }
        void onGone() override {}
    } received;
    port.setListener(&received);
    TransportError error;
    ASSERT_TRUE(port.open(at(device.node()), error)) << error.message;
    ASSERT_TRUE(port.write("getconfig\r\n"));
    // Waits for the length, not for equality: a wrong byte then fails at once in the comparison
    // below instead of using up the whole wait.
    EXPECT_TRUE(loop.runUntil([&] { return received.text.size() >= answer.size(); }, kWaitMs));
    EXPECT_EQ(received.text, answer);
    EXPECT_LE(received.largest, SerialPort::kReadChunkBytes);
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
