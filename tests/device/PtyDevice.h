#pragma once
// The device side of a real pseudo-terminal, for dialogue tests: a thread reads the commands
// the tool writes, splits them into lines and answers each through a scripted responder; the
// test can also write chunks itself and unplug the device (close the master).
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ostrel::test {

class PtyDevice {
public:
    // Gets one command line without its "\r\n"; returns the chunks to write back, in order.
    using Responder = std::function<std::vector<std::string>(const std::string& line)>;

    PtyDevice();
    ~PtyDevice();
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    // The node the tool opens (/dev/pts/N).
    const std::string& node() const { return m_node; }
    void setResponder(Responder responder);
    // Writes a chunk from the test.
    void send(const std::string& bytes);
    // Closes the master: the tool sees the device vanish.
    void unplug();

    std::vector<std::string> lines() const;
    std::uint64_t bytesRead() const { return m_bytesRead; }
    std::uint64_t bytesWritten() const { return m_bytesWritten; }

private:
    void run();
    void writeAll(const std::string& bytes);

    int m_master = -1;
    std::string m_node;
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_bytesRead{0};
    std::atomic<std::uint64_t> m_bytesWritten{0};
    mutable std::mutex m_mutex;  // responder, lines, writes
    Responder m_responder;
    std::vector<std::string> m_lines;
    std::string m_partial;
    std::thread m_thread;
};

}  // namespace ostrel::test
