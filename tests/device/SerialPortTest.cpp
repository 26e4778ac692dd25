// The serial port and the port probe on a real pseudo-terminal.
#include "PtyDevice.h"
#include "platform/PortHolders.h"
#include "platform/SerialPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ostrel::test {
namespace {

class Received {
public:
    void add(const std::string& chunk) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text += chunk;
        m_cv.notify_all();
    }
    void gone() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_gone = true;
        m_cv.notify_all();
    }
    bool waitFor(const std::string& text) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(5),
                             [&] { return m_text.find(text) != std::string::npos; });
    }
    bool waitGone() {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return m_gone; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::string m_text;
    bool m_gone = false;
};

TEST(SerialPort, ReadsWritesAndHoldsTheNodeExclusively) {
    PtyDevice device;
    device.setResponder([](const std::string& line) {
        return std::vector<std::string>{"echo " + line + "\r\n"};
    });
    EXPECT_TRUE(isNodePresent(device.node()));
    EXPECT_TRUE(probeNode(device.node())) << "a free node can be opened";

    SerialPort port;
    SerialOpenError error;
    ASSERT_TRUE(port.open(device.node(), SerialLineSettings{}, error)) << error.message;
    Received received;
    port.startReader([&](std::string c) { received.add(c); }, [&] { received.gone(); });
    EXPECT_TRUE(isNodeHeld(device.node()));
    EXPECT_FALSE(probeNode(device.node()));

    SerialPort second;
    EXPECT_FALSE(second.open(device.node(), SerialLineSettings{}, error));
    EXPECT_EQ(error.step, "OpenPort()");
    EXPECT_NE(error.code, 0);

    const std::string status = "status\r\n";
    ASSERT_TRUE(port.write(status.data(), status.size()));
    EXPECT_TRUE(received.waitFor("echo status\r\n"));

    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(probeNode(device.node())) << "closing releases the node";
}

TEST(SerialPort, UnplugClosesTheNodeAtOnceAndReportsIt) {
    auto device = std::make_unique<PtyDevice>();
    const std::string node = device->node();
    SerialPort port;
    SerialOpenError error;
    ASSERT_TRUE(port.open(node, SerialLineSettings{}, error));
    Received received;
    port.startReader([&](std::string c) { received.add(c); }, [&] { received.gone(); });
    device->send("last words");
    EXPECT_TRUE(received.waitFor("last words"));
    device->unplug();
    EXPECT_TRUE(received.waitGone());
    EXPECT_TRUE(port.isOpen()) << "the handle stays until the owner closes it";
    const std::string more = "exit\r\n";
    EXPECT_FALSE(port.write(more.data(), more.size()));
    port.close();
}

TEST(SerialPort, UnsupportedBaudFailsInTheSettingsStep) {
    PtyDevice device;
    SerialPort port;
    SerialOpenError error;
    SerialLineSettings line;
    line.baud = 12345;
    EXPECT_FALSE(port.open(device.node(), line, error));
    EXPECT_EQ(error.step, "SetCommState()");
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(probeNode(device.node())) << "a failed open leaves the node free";
}

TEST(PortHolders, MissingNodeIsNeitherPresentNorHeld) {
    EXPECT_FALSE(isNodePresent("/dev/no-such-tty-here"));
    EXPECT_FALSE(isNodeHeld("/dev/no-such-tty-here"));
    EXPECT_FALSE(probeNode("/dev/no-such-tty-here"));
    EXPECT_FALSE(isNodePresent("/etc/hostname")) << "not a character device";
}

}  // namespace
}  // namespace ostrel::test
