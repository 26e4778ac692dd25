#pragma once
// The bare limit of a device dialogue: a minimal program that writes each command to the
// pseudo-terminal and reads until the device's answer is complete, with nothing else in the
// way (no reader thread, no event loop, no parsing, no store). The tool's figures are compared
// with the same round trips done this way.
#include <functional>
#include <string>
#include <vector>

namespace ostrel::bench {

class BarePtyClient {
public:
    BarePtyClient() = default;
    ~BarePtyClient();
    BarePtyClient(const BarePtyClient&) = delete;
    BarePtyClient& operator=(const BarePtyClient&) = delete;

    // Opens the terminal raw (8N1, no echo, no translation).
    bool open(const std::string& node);
    void close();

    // Writes the command and reads until the answer is complete for the generation: the first
    // ends its answers with "\r\n> " (or "< CONFIG OFF >", "EEPROM: CONFIG WRITTEN" without a
    // prompt), the second with "qx:>\r\n". False on an error or after timeoutMs without an end.
    bool roundTrip(const std::string& command, int generation, int timeoutMs = 5000);
    // The same with the caller's rule of a complete answer.
    bool roundTripUntil(const std::string& command,
                        const std::function<bool(const std::string&)>& complete,
                        int timeoutMs = 5000);
    // Writes the bytes and awaits nothing (a command whose answer nobody reads).
    bool send(const std::string& bytes);
    // Reads and drops what has arrived.
    void drain();
    // All commands in order.
    bool run(const std::vector<std::string>& commands, int generation);

    const std::string& lastAnswer() const { return m_answer; }

private:
    int m_fd = -1;
    std::string m_answer;
};

// True when the text is a complete answer of that generation.
bool answerComplete(const std::string& text, int generation);

}  // namespace ostrel::bench
