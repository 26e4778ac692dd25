#pragma once
// A pseudo-terminal pair in raw mode: the simulator talks on the master side, the tool opens
// the slave path as its serial port. The simulator holds no slave descriptor, so the port looks
// free to the tool's port watch, as a plugged-in device does; while nobody has the port open the
// master reports a hang-up, which the simulator sits out. Closing the master is what makes the
// port go away for the tool.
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
