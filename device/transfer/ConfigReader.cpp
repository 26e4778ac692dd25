#include "ConfigReader.h"

#include "core/AtomicFile.h"
#include "device/link/CommandSender.h"
#include "device/link/Commands.h"

namespace ostrel {

void ConfigReader::showFrameProgress(std::string_view frameSoFar) {
    if (m_ctx.state.job() != job::kRead) return;
    const int percent = framePercent(frameSoFar);
    if (percent != m_lastPercent) m_ctx.shell.setProgress(percent);
    m_lastPercent = percent;
}

ConfigReader::ConfigReader(LinkContext& ctx, ConfigReadTarget& target, ProgressWindow& progress,
                           std::string getConfigPath)
    : m_ctx(ctx),
      m_target(target),
      m_progress(progress),
      m_getConfigPath(std::move(getConfigPath)) {}

void ConfigReader::readFrameV1(const ConfigFrameV1& frame) {
    if (!frame.good()) {
        // The job stays open; the user cancels the progress window.
        const std::string text = readFailureMessage(frame);
        m_ctx.shell.showStatus({StatusEvent::ReadFailed, text});
        m_ctx.finishJob(m_ctx.state.job(), JobOutcome::Failed, text);
        return;
    }
    acceptText(frame.text, true);
}

void ConfigReader::readFrameV2(const ConfigFrameV2& frame) {
    if (!frame.lengthMatches() || !frame.crcMatches()) {
        const char* text = frame.lengthMatches() ? kWrongCrcText : kWrongLengthText;
        if (m_ctx.log) m_ctx.log->text(LogKind::Mem, text);
        m_ctx.finishJob(m_ctx.state.job(), JobOutcome::Failed, text);
        return;
    }
    acceptText(frame.text, false);
}

// A checked text: the store takes it as the device's values, then the job moves on. A text
// the store could not take ends the job as failed; no success is reported before that.
void ConfigReader::acceptText(const std::string& text, bool firstGeneration) {
    LinkState& s = m_ctx.state;
    const int code = s.job();
    if (!m_target.applyDeviceConfiguration(text, code)) {
        m_progress.close();
        m_ctx.shell.showStatus(StatusEvent::ReadNotStored);
        m_ctx.finishJob(code, JobOutcome::Failed, kNotStoredText);
        return;
    }
    saveFactoryCopy(text);
    if (code == job::kRead) {
        finishRead(firstGeneration);
    } else if (code == job::kWrite) {
        m_ctx.features.transfer().sendNextWriteLine();
    } else if (code == job::kFirmware && s.mainVersionChange && firstGeneration) {
        m_target.autosave();
        m_target.continueUpgradeAfterConfigRead();
    }
    if (firstGeneration) refreshShownPage();
}

// A read finished: close the window, report, log out ("log" on the first generation, which
// then answers its log switch; "exit" on the second) and autosave. The log-out command goes
// first, so that the device answers it while the file is written and synced; its answer is
// handled once the autosave is done.
void ConfigReader::finishRead(bool firstGeneration) {
    m_progress.close();
    m_ctx.shell.showStatus(StatusEvent::ReadSucceeded);
    if (firstGeneration) {
        m_ctx.state.setJob(job::kReadFinished);
        m_ctx.sender.send(cmd::kLog);
    } else {
        m_ctx.sender.sendExit();
    }
    m_target.autosave();
    m_ctx.shell.refreshPage(page::kExpert);
    m_ctx.finishJob(job::kRead, JobOutcome::Succeeded, kSuccessText);
}

// In factory mode getconfig.ini keeps exactly the checked text, without the frame lines.
void ConfigReader::saveFactoryCopy(const std::string& text) {
    if (!m_ctx.factoryEnabled() || m_getConfigPath.empty()) return;
    if (!writeFileAtomically(m_getConfigPath, text) && m_ctx.log)
        m_ctx.log->text(LogKind::Mem, "getconfig.ini not written: " + m_getConfigPath);
}

void ConfigReader::refreshShownPage() {
    const int shown = m_ctx.shell.currentPage();
    if (shown == page::kSettings || shown == page::kExpert) m_ctx.shell.refreshPage(shown);
}

}  // namespace ostrel
