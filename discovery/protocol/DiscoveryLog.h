#pragma once
// The lines of the discovery in the ipdebug log: discovery lines need [DEBUG] Ip bit 16,
// socket event lines bit 8 (bit 1 keeps the file at all, bit 2 adds hex dumps to data lines).
#include "core/DebugLog.h"

#include <cstddef>
#include <string>

namespace ostrel::scout {

namespace ip_bit {
inline constexpr int kSocketEvents = 8;
inline constexpr int kDiscovery = 16;
}  // namespace ip_bit

class DiscoveryLog {
public:
    explicit DiscoveryLog(DebugLog* log) : m_log(log) {}

    // A line whenever the ipdebug log is open.
    void plain(const std::string& text);
    void line(const std::string& text);
    // The text, with " [code]" when the code is not 0.
    void failure(const std::string& text, int code);
    void data(const std::string& header, const void* bytes, std::size_t length);
    // "WSA <event> (<socket>)".
    void socketEvent(const std::string& event, const std::string& socket);

private:
    bool enabled(int bit) const;

    DebugLog* m_log;
};

}  // namespace ostrel::scout
