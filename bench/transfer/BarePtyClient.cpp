/*
 * Exchanges commands and answers with a terminal on the calling thread. A round trip clears
 * m_answer, writes the whole command, then polls and appends what arrives until the completeness
 * rule accepts the text or time runs out. The descriptor is non-blocking, which shapes the write,
 * drain and read loops, and open must succeed before any of them is used.
 */
#include "BarePtyClient.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>

namespace ostrel::bench {

bool answerComplete(const std::string& text, int generation) {
    if (generation == 2) return text.find("qx:>\r\n") != std::string::npos;
    // The prompt must be the last four bytes, so the same bytes in mid-answer do not end it; the
    // other two texts count anywhere.
    constexpr std::string_view kPrompt = "\r\n> ";
    return (text.size() >= kPrompt.size() &&
            text.compare(text.size() - kPrompt.size(), kPrompt.size(), kPrompt) == 0) ||
           text.find("< CONFIG OFF >") != std::string::npos ||
           text.find("EEPROM: CONFIG WRITTEN") != std::string::npos;
}

BarePtyClient::~BarePtyClient() {
    close();
}

bool BarePtyClient::open(const std::string& node) {
    close();
    m_fd = ::open(node.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0) return false;
    termios tio{};
    // On failure m_fd stays set until the next open or the destructor closes it.
    if (::tcgetattr(m_fd, &tio) != 0) return false;
    ::cfmakeraw(&tio);
    ::tcsetattr(m_fd, TCSANOW, &tio);
    return true;
}

void BarePtyClient::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool BarePtyClient::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + sent, bytes.size() - sent);
        // EAGAIN means the terminal's buffer is full: retry from the same offset.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void BarePtyClient::drain() {
    char buffer[4096];
    // Ends when a read finds nothing waiting and returns -1.
    while (::read(m_fd, buffer, sizeof buffer) > 0) {
    }
}

bool BarePtyClient::roundTrip(const std::string& command, int generation, int timeoutMs) {
    return roundTripUntil(
        command, [generation](const std::string& t) { return answerComplete(t, generation); },
        timeoutMs);
}

bool BarePtyClient::roundTripUntil(const std::string& command,
                                   const std::function<bool(const std::string&)>& complete,
                                   int timeoutMs) {
    m_answer.clear();
    if (!send(command)) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[10001];
    while (!complete(m_answer)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pollfd watch{m_fd, POLLIN, 0};
        // Short waits let the deadline be rechecked: with timeoutMs 250 and a silent device, the
        // check near 300 ms returns false.
        if (::poll(&watch, 1, 100) <= 0) continue;
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0)
            m_answer.append(buffer, static_cast<std::size_t>(n));
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
    }
    return true;
}

bool BarePtyClient::run(const std::vector<std::string>& commands, int generation) {
    for (const std::string& c : commands)
        if (!roundTrip(c, generation)) return false;
    return true;
}

}  // namespace ostrel::bench
