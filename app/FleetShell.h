#pragma once
// The Shell of one fleet session: nobody sits in front of it. It shows nothing, refuses every
// question (No or Cancel), password and file choice, and keeps the last error the session
// reported (a message box with the error or warning icon, or an error status line), for the
// device's result.
//
// Threads: the loop thread.
#include "core/StatusLineTexts.h"
#include "core/ViewlessShell.h"

#include <algorithm>
#include <vector>

namespace ostrel {

class FleetShell final : public ViewlessShell, private Prompt {
public:
    // Called after every report and message, so the session looks at what changed.
    void setOnReport(std::function<void()> onReport) { m_onReport = std::move(onReport); }

    // The last error, "" when none was reported.
    const std::string& lastError() const { return m_lastError; }
    // The session reported the event (a value, never the words of a line).
    bool sawEvent(StatusEvent event) const {
        return std::find(m_events.begin(), m_events.end(), event) != m_events.end();
    }

    Prompt& prompt() override { return *this; }

    void setBottomStatus(int colour, const std::string& text) override {
        if (colour == status_colour::kError && !text.empty()) m_lastError = text;
    }
    void showStatus(const StatusReport& report) override {
        if (!sawEvent(report.event)) m_events.push_back(report.event);
        const StatusLineContent line = statusLineFor(report);
        if (line.colour == status_colour::kError && !line.text.empty()) m_lastError = line.text;
        if (m_onReport) m_onReport();
    }

private:
    Answer ask(const std::string& text, const std::string&, MessageButtons buttons,
               MessageIcon icon) override {
        if (icon == MessageIcon::Error || icon == MessageIcon::Warning) m_lastError = text;
        if (m_onReport) m_onReport();
        return refusingAnswer(buttons);
    }
    std::optional<std::string> askPassword(PasswordPrompt) override { return std::nullopt; }
    std::string chooseOpenFile(const FileChoice&) override { return {}; }
    std::string chooseSaveFile(const FileChoice&) override { return {}; }

    std::string m_lastError;
    std::vector<StatusEvent> m_events;  // each once
    std::function<void()> m_onReport;
};

}  // namespace ostrel
