#include "CliShell.h"

#include "TerminalInput.h"
#include "core/StatusLineTexts.h"

#include <algorithm>
#include <utility>

namespace ostrel::cli {
namespace {

constexpr int kBarWidth = 40;
// Without a bar, a progress line is printed at every step of this many percent.
constexpr int kPlainProgressStep = 10;

}  // namespace

CliShell::CliShell(std::ostream& err, bool progressBar) : m_err(err), m_progressBar(progressBar) {}

const JobResult* CliShell::resultOf(std::initializer_list<int> jobs) const {
    for (auto it = m_results.rbegin(); it != m_results.rend(); ++it) {
        if (std::find(jobs.begin(), jobs.end(), it->job) != jobs.end()) return &*it;
    }
    return nullptr;
}

void CliShell::endProgressLine() {
    if (m_barDrawn) m_err << "\n";
    m_barDrawn = false;
}

void CliShell::setTopStatus(int colour, const std::string& text) {
    if (colour == status_colour::kKeep || text.empty() || text == m_lastTop) {
        if (text.empty()) m_lastTop.clear();
        return;
    }
    m_lastTop = text;
    endProgressLine();
    m_err << text << "\n";
}

void CliShell::setBottomStatus(int colour, const std::string& text) {
    if (colour == status_colour::kKeep) return;
    printBottomLine(colour == status_colour::kError, text);
}

// The engine's failures are known by their event: the line says "error:" and counts as the
// error shown for the job.
void CliShell::showStatus(const StatusReport& report) {
    const StatusLineContent line = statusLineFor(report);
    if (line.side == StatusLineSide::Top) {
        setTopStatus(line.colour, line.text);
        return;
    }
    const bool failure = line.kind == StatusKind::Failure;
    if (failure && !line.text.empty()) m_sawError = true;
    printBottomLine(failure, line.text);
}

void CliShell::printBottomLine(bool error, const std::string& text) {
    if (text.empty()) return;
    endProgressLine();
    m_err << (error ? "error: " : "") << text << "\n";
}

Answer CliShell::ask(const std::string& text, const std::string& title, MessageButtons buttons,
                     MessageIcon icon) {
    endProgressLine();
    if (icon == MessageIcon::Error) m_sawError = true;
    const std::string shown = title.empty() ? text : title + ": " + text;
    if (!isQuestion(buttons)) {
        m_err << (icon == MessageIcon::Error ? "error: " : "") << shown << "\n";
        return Answer::Ok;
    }
    if (m_assumeYes) {
        m_err << shown << " yes\n";
        return acceptingAnswer(buttons);
    }
    if (canAskUser()) return askYesNo(shown) ? acceptingAnswer(buttons) : refusingAnswer(buttons);
    // Nobody to ask: the question is refused, and the line says how to answer it yes.
    m_sawError = true;
    m_err << "error: " << shown << " Not answered: no terminal to ask; give --yes to answer yes.\n";
    return refusingAnswer(buttons);
}

void CliShell::openProgress(ProgressKind, std::function<void()>) {
    m_progressOpen = true;
    m_lastPercent = -1;
}

void CliShell::setProgress(int percent) {
    if (percent < 0) return;  // not known yet
    percent = std::clamp(percent, 0, 100);
    if (!m_progressOpen || percent == m_lastPercent) return;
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
    m_err << text;
    if (!text.empty() && text.back() != '\n') m_err << "\n";
}

std::string CliShell::chooseOpenFile(const FileChoice&) {
    return std::exchange(m_openFile, {});
}

std::string CliShell::chooseSaveFile(const FileChoice&) {
    return std::exchange(m_saveFile, {});
}

std::optional<std::string> CliShell::askPassword(PasswordPrompt prompt) {
    // The login and the new-password dialogs belong to the window; no command here asks them.
    if (prompt != PasswordPrompt::FilePassword) return std::nullopt;
    if (m_filePassword) return std::exchange(m_filePassword, std::nullopt);
    endProgressLine();
    return readSecretLine("File password: ");
}

}  // namespace ostrel::cli
