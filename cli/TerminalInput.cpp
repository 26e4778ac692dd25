#include "TerminalInput.h"

#include <termios.h>
#include <unistd.h>
#include <cstdio>
#include <iostream>

namespace ostrel::cli {
namespace {

std::optional<std::string> readLine() {
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

bool canAskUser() {
    return isatty(STDIN_FILENO) == 1;
}

std::optional<std::string> readSecretLine(const std::string& prompt) {
    if (!canAskUser()) return std::nullopt;
    std::cerr << prompt << std::flush;
    termios saved{};
    const bool haveTerminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (haveTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        // Still shows the Enter key's line feed, so later output starts on a new line.
        quiet.c_lflag |= ECHONL;
        // TCSAFLUSH also discards input typed before the prompt.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::optional<std::string> line = readLine();
    // Runs at end of input too, so echo comes back.
    if (haveTerminal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    return line;
}

std::optional<std::string> readStandardInputLine(const std::string& prompt) {
    return canAskUser() ? readSecretLine(prompt) : readLine();
}

bool askYesNo(const std::string& prompt) {
    if (!canAskUser()) return false;
    std::cerr << prompt << " [y/N] " << std::flush;
    const std::optional<std::string> line = readLine();
    // Just pressing Enter counts as no.
    return line && !line->empty() && (line->front() == 'y' || line->front() == 'Y');
}

}  // namespace ostrel::cli
