/*
 * Opens a pseudo-terminal pair, keeps the master and plays the device on it from a background
 * thread. The thread polls the master, collects the incoming bytes, cuts them at "\r\n", records
 * the lines and writes back the chunks the responder returns. One mutex guards the descriptor, the
 * responder and the recorded lines, which the thread shares with the test's own calls.
 */
#include "PtyDevice.h"

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace ostrel::test {

PtyDevice::PtyDevice() {
    int slave = -1;
    char name[128] = {};
    if (::openpty(&m_master, &slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    // Raw from the start, so nothing written before the tool opens the port is echoed back.
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    ::close(slave);  // the tool must find the node free
    m_node = name;
    // Started last, because the thread reads m_master as soon as it runs.
    m_thread = std::thread(&PtyDevice::run, this);
}

PtyDevice::~PtyDevice() {
    m_stop = true;
    // Joined before the lock is taken: the thread needs the mutex to finish its round.
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_master >= 0) ::close(m_master);
}

void PtyDevice::setResponder(Responder responder) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_responder = std::move(responder);
}

void PtyDevice::send(const std::string& bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    writeAll(bytes);
}

// The caller must hold m_mutex. Loops because write may take part of the bytes; a chunk is counted
// once it is out completely.
void PtyDevice::writeAll(const std::string& bytes) {
    if (m_master < 0) return;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        done += static_cast<std::size_t>(n);
    }
    m_bytesWritten += bytes.size();
}

void PtyDevice::unplug() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_master >= 0) ::close(m_master);
    m_master = -1;
}

std::vector<std::string> PtyDevice::lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

void PtyDevice::run() {
    char buf[4096];
    while (!m_stop) {
        int fd;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            fd = m_master;
        }
        if (fd < 0) break;
        pollfd p{fd, POLLIN, 0};
        // The timeout lets the loop notice m_stop while no data comes.
        const int ready = ::poll(&p, 1, 10);
        if (ready <= 0) continue;
        if (!(p.revents & POLLIN)) {
            // No terminal side open yet (or any more): nothing to read.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        // The lock was free during poll, so unplug may have closed the master meanwhile.
        if (m_master < 0) break;
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0) continue;
        m_partial.append(buf, static_cast<std::size_t>(n));
        for (std::size_t end; (end = m_partial.find("\r\n")) != std::string::npos;) {
            const std::string line = m_partial.substr(0, end);
            m_partial.erase(0, end + 2);
            m_lines.push_back(line);
            // Runs under m_mutex, so a responder must not call send, lines, setResponder or
            // unplug.
            if (m_responder)
                for (const std::string& chunk : m_responder(line)) writeAll(chunk);
        }
        m_bytesRead += static_cast<std::uint64_t>(n);
    }
}

}  // namespace ostrel::test
