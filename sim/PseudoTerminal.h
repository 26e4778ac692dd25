#pragma once
// A pseudo-terminal pair in raw mode: the simulator talks on the master side, the tool opens
// the slave path as its serial port. The simulator keeps one slave descriptor of its own, so
// the tool may open and close the port as often as it likes without the master seeing a
// hang-up; closing the master is what makes the port go away for the tool.
#include <string>

namespace ostrel::sim {

class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal() { close(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // False with a message when the pair cannot be made.
    bool open(std::string& error);
    void close();

    bool isOpen() const { return m_master >= 0; }
    int masterFd() const { return m_master; }
    const std::string& slavePath() const { return m_slavePath; }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

// A symbolic link at a fixed path that follows the current pseudo-terminal, so the tool can
// be pointed at one name across resets. Only a symbolic link is ever replaced or removed.
class TerminalLink {
public:
    explicit TerminalLink(std::string path) : m_path(std::move(path)) {}
    ~TerminalLink() { remove(); }
    TerminalLink(const TerminalLink&) = delete;
    TerminalLink& operator=(const TerminalLink&) = delete;

    bool pointAt(const std::string& target, std::string& error);
    void remove();

private:
    std::string m_path;
    bool m_made = false;
};

}  // namespace ostrel::sim
