#include "CliCloudView.h"

namespace ostrel::cli {

void CliCloudView::lastFirmwareKnown(const std::string&, const std::string&,
                                     const std::string& text) {
    if (text == m_shownFirmware) return;  // told once a run
    m_shownFirmware = text;
    m_shell.setBottomStatus(status_colour::kPlain, text);
}

// The window's title, then a line for each percentage the relay reports.
void CliCloudView::openFirmwareProgress() {
    m_progressOpen = true;
    m_lastPercent = -1;
}

void CliCloudView::setFirmwareProgress(int percent) {
    if (!m_progressOpen || percent == m_lastPercent) return;
    m_lastPercent = percent;
    m_shell.setBottomStatus(status_colour::kPlain,
                            std::string(kCopyLine) + " " + std::to_string(percent) + "%");
}

void CliCloudView::closeFirmwareProgress() {
    m_progressOpen = false;
}

}  // namespace ostrel::cli
