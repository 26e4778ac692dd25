#pragma once
// The firmware window's three steps as the core runs them: step 1 (the device deletes its
// stored files) and step 3 (the device installs the firmware) are timed, step 2 follows the
// transfer. The window itself is the Shell's; this model owns its timer (120) so the window,
// the command line and the tests show the same steps.
#include "core/Shell.h"
#include "platform/OwnedTimer.h"

#include <functional>

namespace ostrel {

class FirmwareProgress {
public:
    static constexpr int kFormatTickMs = 100;
    static constexpr int kInstallTickMs = 1000;
    static constexpr int kFormatRangeV1 = 30;
    static constexpr int kFormatRangeV2 = 50;
    // Bytes the device installs per second.
    static constexpr int kInstallBytesPerSecondV1 = 2880;
    static constexpr int kInstallBytesPerSecondV2 = 2415;

    FirmwareProgress(Scheduler& scheduler, Shell& shell);
    FirmwareProgress(const FirmwareProgress&) = delete;
    FirmwareProgress& operator=(const FirmwareProgress&) = delete;

    // Opens the window (bottom status "Firmware upgrade in progress...") and starts step 1.
    void open(int mainVersion, std::function<void()> onCancel);
    // Step 2: the transfer; its percentage comes from setTransferPercent.
    void startTransfer();
    void setTransferPercent(int percent);
    // Step 3: the device installs a file of that size; Cancel is enabled again once the
    // expected time has passed.
    void startInstall(std::size_t fileSize);
    void close();
    // The timed steps stop where they are; the window stays as it is (the program closes).
    void stopSteps() { m_tick.stop(); }

    bool isOpen() const { return m_open; }
    int step() const { return m_step; }
    bool cancelEnabled() const { return m_cancelEnabled; }
    // A timed step moves on by itself (timer 120 runs).
    bool ticking() const { return m_tick.isRunning(); }

private:
    void onTick();
    void show(int position, int range);

    Shell& m_shell;
    bool m_open = false;
    int m_mainVersion = 2;
    int m_step = 0;
    int m_position = 0;
    int m_range = 1;
    bool m_cancelEnabled = true;
    OwnedTimer m_tick;  // last: it stops before the rest goes
};

}  // namespace ostrel
