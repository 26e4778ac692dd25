#include "CliShell.h"

#include "TerminalInput.h"
#include "core/StatusLineTexts.h"
#include "core/TerminalText.h"

#include <algorithm>
#include <utility>

namespace ostrel::cli {
namespace {

constexpr int kBarWidth = 40;
// Without a bar, a progress line is printed at every step of this many percent.
constexpr int kPlainProgressStep = 10;

// The device's console output for a stream that is no terminal: every control byte escaped,
// the line ends (LF, or CR LF) kept as line ends.
std::string consoleTextEscaped(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool lineEnd = end != std::string::npos;
        if (!lineEnd) end = text.size();
        std::size_t stop = end;
        if (lineEnd && stop > start && text[stop - 1] == '\r') --stop;
        out += terminalSafe(std::string_view(text).substr(start, stop - start));
        if (lineEnd) out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace

CliShell::CliShell(std::ostream& err, bool progressBar) : m_err(err), m_progressBar(progressBar) {}

// Searches from the newest result back, so a repeated job yields its latest run. The pointer
// refers into m_results: do not keep it across clearResults or a further jobFinished, which may
// reallocate.
const JobResult* CliShell::resultOf(std::initializer_list<int> jobs) const {
    for (auto it = m_results.rbegin(); it != m_results.rend(); ++it) {
        if (std::find(jobs.begin(), jobs.end(), it->job) != jobs.end()) return &*it;
    }
    return nullptr;
}

bool CliShell::sawEvent(StatusEvent event) const {
    return std::find(m_seenEvents.begin(), m_seenEvents.end(), event) != m_seenEvents.end();
}

// Does nothing when no bar is open, so callers need not check first.
void CliShell::endProgressLine() {
    if (m_barDrawn) m_err << "\n";
    m_barDrawn = false;
}

void CliShell::printLine(const std::string& text) {
    if (text.empty()) return;
    endProgressLine();
    m_err << text << "\n";
}

void CliShell::printError(const std::string& text) {
    m_sawError = true;
    m_lastError = text;
    endProgressLine();
    m_err << "error: " << text << "\n";
}

void CliShell::showUsage(const std::string& text) {
    endProgressLine();
    m_err << text;
}

// The window's top line (the device password's state) is shown in verbose runs only; a
// failure there is said again by the job's result.
void CliShell::setTopStatus(int colour, const std::string& text) {
    if (colour == status_colour::kKeep || text.empty() || text == m_lastTop) {
        if (text.empty()) m_lastTop.clear();
        return;
    }
    m_lastTop = text;
    if (shows(Verbosity::Verbose)) printLine(text);
}

// The commands' own lines: the files written, the outcome.
void CliShell::setBottomStatus(int colour, const std::string& text) {
    if (colour == status_colour::kKeep || text.empty()) return;
    if (colour == status_colour::kError)
        printError(text);
    else if (shows(Verbosity::Normal))
        printLine(text);
}

namespace {

// Which of the engine's lines a default run shows: the outcomes, not the connection coming and
// going or the steps on the way.
bool shownByDefault(const StatusLineContent& line, StatusEvent event) {
    if (line.side == StatusLineSide::Top || line.kind != StatusKind::Success) return false;
    return event != StatusEvent::Connected && event != StatusEvent::FileLoaded &&
           event != StatusEvent::CloudServerConnected && event != StatusEvent::CloudDeviceConnected;
}

}  // namespace

// The engine's failures are known by their event: the line says "error:" and counts as the
// error shown for the job.
void CliShell::showStatus(const StatusReport& report) {
    m_seenEvents.push_back(report.event);
    const StatusLineContent line = statusLineFor(report);
    if (line.side == StatusLineSide::Top) {
        setTopStatus(line.colour, line.text);
        return;
    }
    if (line.text.empty()) return;
    if (line.kind == StatusKind::Failure) {
        const std::string reason = m_failureReason ? m_failureReason(report) : std::string();
        printError(reason.empty() ? line.text : line.text + " " + reason);
    } else if (shows(Verbosity::Verbose) ||
               (shows(Verbosity::Normal) && shownByDefault(line, report.event))) {
        printLine(line.text);
    }
}

Answer CliShell::ask(const std::string& text, const std::string& title, MessageButtons buttons,
                     MessageIcon icon) {
    const std::string shown = title.empty() ? text : title + ": " + text;
    if (!isQuestion(buttons)) {
        if (icon == MessageIcon::Error)
            printError(shown);
        else if (shows(Verbosity::Normal))
            printLine(shown);
        return Answer::Ok;
    }
    if (m_assumeYes) {
        if (shows(Verbosity::Verbose)) printLine(shown + " yes");
        return acceptingAnswer(buttons);
    }
    endProgressLine();
    if (canAskUser()) return askYesNo(shown) ? acceptingAnswer(buttons) : refusingAnswer(buttons);
    // Nobody to ask: the question is refused, and the line says how to answer it yes.
    printError(shown + " Not answered: no terminal to ask; give --yes to answer yes.");
    return refusingAnswer(buttons);
}

void CliShell::openProgress(ProgressKind, std::function<void()>) {
    m_progressOpen = true;
    // -1 matches no real percentage, so the first report is shown even if it is 0.
    m_lastPercent = -1;
}

void CliShell::setProgress(int percent) {
    if (percent < 0) return;  // not known yet
    percent = std::clamp(percent, 0, 100);
    if (!m_progressOpen || percent == m_lastPercent || !shows(Verbosity::Normal)) return;
    if (m_progressBar) {
        const int filled = percent * kBarWidth / 100;
        m_err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
              << std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') << "] " << percent
              << "%" << std::flush;
        m_barDrawn = true;
    } else if (m_lastPercent < 0 ||
               percent / kPlainProgressStep != m_lastPercent / kPlainProgressStep ||
               percent == 100) {
        m_err << "progress " << percent << "%\n";
    }
    m_lastPercent = percent;
}

// The firmware window as a bar per step: "[2/3] Copy firmware file [####    ] 45%".
void CliShell::openFirmwareWindow(std::function<void()>) {
    m_firmwareStep = 0;
    m_lastPercent = -1;
}

void CliShell::showFirmwareStep(int step, int, int, int percent) {
    static constexpr const char* kSteps[] = {"Delete all stored files on the device",
                                             "Copy firmware file", "Upgrade firmware"};
    if (step < 1 || step > 3) return;
    m_firmwareStepReached = std::max(m_firmwareStepReached, step);
    if (!shows(Verbosity::Normal)) return;
    percent = std::clamp(percent, 0, 100);
    if (step != m_firmwareStep) {
        endProgressLine();
        m_firmwareStep = step;
        m_lastPercent = -1;
    }
    if (percent == m_lastPercent) return;
    const std::string head = "[" + std::to_string(step) + "/3] " + kSteps[step - 1];
    if (m_progressBar) {
        const int filled = percent * kBarWidth / 100;
        m_err << "\r" << head << " [" << std::string(static_cast<std::size_t>(filled), '#')
              << std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') << "] " << percent
              << "%" << std::flush;
        m_barDrawn = true;
    } else if (m_lastPercent < 0 ||
               percent / kPlainProgressStep != m_lastPercent / kPlainProgressStep ||
               percent == 100) {
        m_err << head << " " << percent << "%\n";
    }
    m_lastPercent = percent;
}

void CliShell::closeFirmwareWindow() {
    m_firmwareStep = 0;
    endProgressLine();
}

void CliShell::closeProgress() {
    m_progressOpen = false;
    endProgressLine();
}

void CliShell::showConsoleText(const std::string& text) {
    if (!m_showConsole) return;
    endProgressLine();
    const std::string shown = m_escapeConsole ? consoleTextEscaped(text) : text;
    m_err << shown;
    if (!shown.empty() && shown.back() != '\n') m_err << "\n";
}

std::string CliShell::chooseOpenFile(const FileChoice&) {
    // The exchange empties the stored name, so a second dialog gets an empty string unless
    // answerOpenFile is called again.
    return std::exchange(m_openFile, {});
}

std::string CliShell::chooseSaveFile(const FileChoice&) {
    return std::exchange(m_saveFile, {});
}

std::optional<std::string> CliShell::askPassword(PasswordPrompt prompt) {
    // The login and the new-password dialogs belong to the window; no command here asks them.
    if (prompt != PasswordPrompt::FilePassword) return std::nullopt;
    // Tests whether a value is present, not its content, so an empty password still counts as an
    // answer. Clearing it sends the next prompt to the terminal instead of repeating the same
    // value.
    if (m_filePassword) return std::exchange(m_filePassword, std::nullopt);
    endProgressLine();
    return readSecretLine("File password: ");
}

}  // namespace ostrel::cli
