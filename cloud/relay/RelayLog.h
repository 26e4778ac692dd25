#pragma once
// The relay link's lines in the ipdebug log. Every line needs the file ([DEBUG] Ip bit 1; bit 2
// adds hex dumps to data lines); the socket event lines "WSA <event> (Client)" need bit 8. The
// link sees only ciphertext, so its dumps hold nothing else.
#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel {

class DebugLog;

namespace relay_log_bit {
inline constexpr int kSocketEvents = 8;
}  // namespace relay_log_bit

class RelayLog {
public:
    explicit RelayLog(DebugLog* log) : m_log(log) {}

    // Whether the ipdebug log is open (nothing is formatted for a closed one).
    bool isOn() const;
    // "Client <text>".
    void line(const std::string& text) const;
    // "Client <step>: <code>".
    void failure(const std::string& step, int code) const;
    // "Client <header>" followed by the dump of the bytes.
    void data(const std::string& header, std::string_view bytes) const;
    // One "WSA FD_… (Client)" line for each socket event code in events.
    void socketEvents(int events) const;

private:
    DebugLog* m_log;
};

}  // namespace ostrel
