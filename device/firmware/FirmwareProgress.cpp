/*
 * Runs the firmware window's three steps and passes each position to the Shell. open() starts
 * timed step 1, startTransfer() stops the timer and leaves step 2 to setTransferPercent(), and
 * startInstall() starts the timer again for step 3. Calls made while the window is closed change
 * nothing, apart from open() itself.
 */
#include "FirmwareProgress.h"

#include <algorithm>

namespace ostrel {

FirmwareProgress::FirmwareProgress(Scheduler& scheduler, Shell& shell)
    : m_shell(shell), m_tick(scheduler, timer::kFirmwareWindowA, [this] { onTick(); }) {}

void FirmwareProgress::open(int mainVersion, std::function<void()> onCancel) {
    m_mainVersion = mainVersion;
    m_open = true;
    m_cancelEnabled = true;
    m_shell.showStatus(StatusEvent::FirmwareInProgress);
    m_shell.openFirmwareWindow(std::move(onCancel));
    m_shell.enableFirmwareCancel(true);
    m_step = 1;
    m_position = 0;
    // The range counts ticks of 100 ms, so the bar fills in 3 s for version 1 and 5 s for version
    // 2.
    m_range = mainVersion == 1 ? kFormatRangeV1 : kFormatRangeV2;
    show(0, m_range);
    m_tick.start(kFormatTickMs);
}

void FirmwareProgress::startTransfer() {
    if (!m_open) return;
    m_tick.stop();
    m_step = 2;
    m_range = 100;
    show(0, 100);
}

void FirmwareProgress::setTransferPercent(int percent) {
    if (!m_open || m_step != 2) return;
    show(std::clamp(percent, 0, 100), 100);
}

void FirmwareProgress::startInstall(std::size_t fileSize) {
    if (!m_open) return;
    const int perSecond = m_mainVersion == 1 ? kInstallBytesPerSecondV1 : kInstallBytesPerSecondV2;
    m_step = 3;
    m_position = 0;
    // A file smaller than one second's worth still takes a step.
    m_range = std::max(1, static_cast<int>(fileSize / static_cast<std::size_t>(perSecond)));
    m_cancelEnabled = false;
    m_shell.enableFirmwareCancel(false);
    show(0, m_range);
    m_tick.start(kInstallTickMs);
}

void FirmwareProgress::close() {
    m_tick.stop();
    if (!m_open) return;
    m_open = false;
    m_step = 0;
    m_shell.closeFirmwareWindow();
}

// Steps 1 and 3 move by one every tick; the percentage stops at 100 while the bar does too.
void FirmwareProgress::onTick() {
    if (!m_open || (m_step != 1 && m_step != 3)) {
        m_tick.stop();
        return;
    }
    ++m_position;
    show(std::min(m_position, m_range), m_range);
    // m_position runs on past m_range so that this can tell when the expected time is over. 120750
    // bytes at 2415 per second give a range of 50; tick 50 makes 100, tick 51 makes 102 and
    // enables Cancel.
    if (m_step == 3 && !m_cancelEnabled && m_position * 100 / m_range > 100) {
        m_cancelEnabled = true;
        m_shell.enableFirmwareCancel(true);
    }
}

void FirmwareProgress::show(int position, int range) {
    const int percent = std::min(100, position * 100 / std::max(1, range));
    m_shell.showFirmwareStep(m_step, position, range, percent);
}

}  // namespace ostrel
