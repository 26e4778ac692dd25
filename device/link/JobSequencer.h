#pragma once
// The job sequencer: what to send when the device confirms configuration mode, and the starts
// and ends of jobs.
#include "device/link/LinkContext.h"

#include <functional>
#include <string>

namespace ostrel {

class JobSequencer {
public:
    // The shipped default password is read once: the file comes with the program, which never
    // changes it, and asking for it at every login cost a file check per status round.
    explicit JobSequencer(LinkContext& ctx)
        : m_ctx(ctx), m_shippedPassword(ctx.settings.get(settings::kDefaultPassword)) {}

    // ContinueJob: the device confirmed configuration mode.
    void continueJob();
    // AbortJob: the user cancelled or disconnects. Reports nothing: the caller knows why.
    void abortJob();
    // The user cancels the job under way: it ends with a Cancelled result, then as AbortJob.
    // (Read and write have their progress window's Cancel, which also resets after a write;
    // the firmware upgrade has its window's.)
    void cancelJob();
    // EndJob: no job any more.
    void endJob() { m_ctx.state.setJob(job::kNone); }

    // Job starts of the user interface.
    void startRead();
    // Asks "Are you sure you are modifying the device?"; false when the user says No.
    bool startWrite();
    void startReset();
    // Set Password: asks for the new device password through the Shell and starts job 10;
    // false when the user cancelled.
    bool startSetDevicePassword();
    // The factory write (job 13): the manufacturing text (type and date code) and the MAC text.
    void startFactoryWrite(const std::string& manufacturing, const std::string& mac);
    // "config" with the device password (the console's CONFIG MODE button).
    void sendConfigMode();
    // Every other job: set the code, then log in with "config".
    void startJob(int code);

    // A status round holds the link from its login to "NORMAL MODE": a job started meanwhile
    // waits for the round's end, since the round's answers would otherwise drive it as well
    // (its "CONFIG MODE" a second time). The round's owner starts or drops the waiting job.
    void startWaitingJob();
    void dropWaitingJob() { m_waiting = nullptr; }
    bool hasWaitingJob() const { return static_cast<bool>(m_waiting); }

private:
    // True when the start was kept for the end of the round.
    bool waitForRound(std::function<void()> start);
    void beginWrite();
    void warnAboutDefaultPassword();
    bool isV1() const { return m_ctx.state.version() == 1; }

    LinkContext& m_ctx;
    const std::string m_shippedPassword;
    std::function<void()> m_waiting;
};

}  // namespace ostrel
